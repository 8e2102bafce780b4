// The range text of the getting window is typed by the user.
#include <string_view>

#include "FuzzSupport.h"
#include "transfer/core/GetBank.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bytes = fuzz::Input(data, size).Rest();
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  bool invalid = false;
  for (char c : text)
    invalid |= !((c >= '0' && c <= '9') || c == '-' || c == ';' || c == ' ' || c == '\t');

  qs::SlotSelection selection;
  selection.fill(true);
  int alerts = 0;
  const int count = qs::GetBank(selection, text, [&](const std::string& message) {
    FUZZ_CHECK(message == qs::kRangeSyntaxText);
    ++alerts;
  });
  FUZZ_CHECK(alerts == (invalid ? 1 : 0));
  if (invalid) {
    FUZZ_CHECK(count == -1);
  } else {
    // Each mark counts, also a repeated one, so the count is at least the slots set.
    FUZZ_CHECK(count >= qs::CountSelected(selection));
    FUZZ_CHECK((count == 0) == (qs::CountSelected(selection) == 0));
  }
  return 0;
}
