#pragma once
// The program-name pop-up of the mix window, built from the program bank list file:
// "Disable" first, then one submenu per bank (group k is bank k), whose i-th item is
// program number i. Every item's data is its bank (-1 for "Disable").
#include <QMenu>
#include <QString>
#include <memory>

#include "data/BankListFile.h"

inline constexpr const char* kProgramBankFile = "QS_ProgramBank";

// Only what the record can address is offered: banks 0..15, programs 0..127.
std::unique_ptr<QMenu> CreatePopUp(const qs::BankList& banks);
// Reads the file; nullptr when it is missing or unreadable.
std::unique_ptr<QMenu> CreatePopUp(const QString& path);

// The name of program `program` in the submenu at position `item` (bank + 1), or
// "Not Valid" when the pop-up has no such entry.
QString ProgramName(const QMenu& popup, int item, int program);
