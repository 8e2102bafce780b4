#pragma once
// The sample pop-ups of the program window, built from the sample bank list files
// "QS_SoundKeyboardBank" ('popk') and "QS_SoundDrumBank" ('popd'): one submenu per
// group, titled with the group's name, holding "OFF" and then one item per sample, so
// that an item's position is its sample number. Every item's data is its group.
// The card groups ("Card 17"), which the files list empty since their samples are on
// the card in the instrument, offer their sample numbers: "Card 17 #1" ..
// "Card 17 #127".
#include <QMenu>
#include <QString>
#include <memory>
#include <optional>

#include "controls/ListPopUp.h"
#include "data/BankListFile.h"

inline constexpr const char* kKeyboardSampleFile = "QS_SoundKeyboardBank";
inline constexpr const char* kDrumSampleFile = "QS_SoundDrumBank";

// Only what the record can address is offered: at most `groups` groups (64 for a
// keyboard sound, 16 for a drum) and 127 samples a group.
std::unique_ptr<QMenu> CreatePopUp(const qs::BankList& list, int groups);
// 'popk' or 'popd': reads its file from the data folder, keeping the groups the record
// can address; the menu is built when first asked for. nullptr when the file cannot be
// read or the code is neither.
std::unique_ptr<ListPopUp> ReadSamplePopUp(long which);

// Gives every empty group named "Card ..." its sample numbers as entries.
void AddCardEntries(qs::BankList& list);

// The label of sample `sample` of group `group` of a list read by ReadSamplePopUp, as
// the menu has it, or nothing when the pop-up has no such item.
std::optional<QString> SampleName(const qs::BankList& list, int group, int sample);
// The same, and for a group or number beyond the lists what is stored: "Group 32 #5".
QString SampleLabel(const qs::BankList& list, int group, int sample);

// The item of the pop-up for that group and sample, or null.
QAction* SampleItem(QMenu* popup, int group, int sample);

// Reads the sample bank files from this folder instead of the data folder; empty
// restores it. For tests.
void SetSampleBankFolder(const QString& folder);
