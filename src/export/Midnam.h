#pragma once
// The MIDI Name Document (MIDNAM) that DAWs such as Ardour read to name a device's
// programs: one name set for the sixteen channels, one patch bank per QS bank, each
// chosen by a Bank Select (controller 0) of its number and a program change of the
// patch's number. Standard library only.
#include <string>
#include <vector>

#include "data/BankListFile.h"
#include "library/core/BankFile.h"

namespace qs {

struct NamedBank {
  std::string name;  // UTF-8
  int bankSelect = 0;
  std::vector<std::string> names;  // UTF-8; position = program change
};

// The banks as a mix channel numbers them: the user bank (0) from the library's first
// 128 program items, then the groups of the program list file after its first (the
// user bank's), numbered by their place in the file: Preset 1..3, General MIDI 4.
std::vector<NamedBank> QsBanks(const BankContents& library, const BankList& programList);

inline constexpr const char* kMidnamModel = "QS";
std::string WriteMidnam(const std::vector<NamedBank>& banks);

}  // namespace qs
