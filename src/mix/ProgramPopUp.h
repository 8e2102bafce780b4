#pragma once
// The program-name pop-up of the mix window, built from the program bank list file:
// "Disable" first, then one submenu per bank (group k is bank k), whose i-th item is
// program number i. Every item's data is its bank (-1 for "Disable").
#include <QMenu>
#include <QString>
#include <memory>

#include "controls/ListPopUp.h"
#include "data/BankListFile.h"

inline constexpr const char* kProgramBankFile = "QS_ProgramBank";

// Only what the record can address is offered: banks 0..15, programs 0..127.
std::unique_ptr<QMenu> CreatePopUp(const qs::BankList& banks);
// Reads the file; the pop-up's menu is built when first asked for. nullptr when the
// file is missing or unreadable.
std::unique_ptr<ListPopUp> ReadProgramPopUp(const QString& path);

// The name of program `program` in the submenu at position `item` (bank + 1), or
// "Not Valid" when the pop-up has no such entry.
QString ProgramName(const qs::BankList& banks, int item, int program);

// The pop-up's item at submenu `item` (0: "Disable") and program, or null.
QAction* ProgramItem(QMenu* popup, int item, int program);
