#pragma once
// Bank list files name groups and their entries: program names by bank
// ("QS_ProgramBank"), sample names by sample group ("QS_SoundKeyboardBank",
// "QS_SoundDrumBank"). One reader serves every menu built from them.
#include <string>
#include <string_view>
#include <vector>

namespace qs {

struct BankGroup {
  std::string name;
  std::vector<std::string> entries;
};

struct BankList {
  std::vector<BankGroup> groups;
  bool empty() const { return groups.empty(); }
};

inline constexpr std::size_t kBankListLineMax = 99;

// The files' names in the data folder.
inline constexpr const char* kProgramListFile = "QS_ProgramBank";
inline constexpr const char* kKeyboardSampleListFile = "QS_SoundKeyboardBank";
inline constexpr const char* kDrumSampleListFile = "QS_SoundDrumBank";

// Lines end at a line feed (the last needs none) and are cut to 99 characters.
// "[" opens the next group, named by the text after it up to, not including, the
// line's last character. Empty lines and lines starting with a blank or "*" are
// skipped. Any other line is an entry of the current group; entries before the first
// group have no group and are dropped.
BankList ParseBankList(std::string_view text);

// Reads a file; a missing or unreadable file gives an empty list.
BankList ReadBankListFile(const std::string& path);

// A list shipped with Tonaric, for a program in executableDir: beside it (a build
// tree), else in the install data folder <prefix>/share/tonaric beside <prefix>/bin.
// Empty when neither holds it.
BankList ReadShippedBankList(const std::string& executableDir, const char* name);

}  // namespace qs
