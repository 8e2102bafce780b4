// Bank list files are plain text that a user may edit or replace beside the program.
#include <string_view>

#include "FuzzSupport.h"
#include "data/BankListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bytes = fuzz::Input(data, size).Rest();
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const qs::BankList list = qs::ParseBankList(text);

  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';
  std::size_t rows = 0;
  for (const qs::BankGroup& group : list.groups) {
    ++rows;
    // "[" and the closing character are not part of the name.
    FUZZ_CHECK(group.name.size() + 2 <= qs::kBankListLineMax);
    FUZZ_CHECK(group.name.find('\n') == std::string::npos);
    for (const std::string& entry : group.entries) {
      ++rows;
      FUZZ_CHECK(!entry.empty() && entry.size() <= qs::kBankListLineMax);
      FUZZ_CHECK(entry[0] != ' ' && entry[0] != '*' && entry[0] != '[');
      FUZZ_CHECK(entry.find('\n') == std::string::npos);
    }
  }
  FUZZ_CHECK(rows <= lines);
  return 0;
}
