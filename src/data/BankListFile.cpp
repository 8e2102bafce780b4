/*
 * Turns bank list text into groups of entries. ReadShippedBankList picks the first folder holding
 * the file, ReadBankListFile loads it whole, and ParseBankList does the splitting.
 */
#include "data/BankListFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qs {

BankList ParseBankList(std::string_view text) {
  BankList list;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // After a last line without a line feed this is one past the size, which ends the loop.
    pos = end + 1;
    // Cut before the "[" test, so an overlong heading loses its "]" and yields a 97-character
    // name.
    if (line.size() > kBankListLineMax) line = line.substr(0, kBankListLineMax);
    if (line.empty() || line[0] == ' ' || line[0] == '*') continue;
    if (line[0] == '[') {
      // The name ends before the line's last character, normally the "]".
      std::string_view name = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string_view{};
      list.groups.push_back({std::string(name), {}});
      continue;
    }
    if (list.groups.empty()) continue;
    list.groups.back().entries.emplace_back(line);
  }
  return list;
}

BankList ReadBankListFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream ss;
  ss << in.rdbuf();
  return ParseBankList(ss.str());
}

BankList ReadShippedBankList(const std::string& executableDir, const char* name) {
  const std::filesystem::path bin(executableDir);
  for (const auto& folder : {bin, bin / ".." / "share" / "tonaric"}) {
    // With an error code, a failed lookup returns false instead of throwing, and the next folder
    // is tried.
    std::error_code ec;
    if (std::filesystem::is_regular_file(folder / name, ec)) return ReadBankListFile((folder / name).string());
  }
  return {};
}

}  // namespace qs
