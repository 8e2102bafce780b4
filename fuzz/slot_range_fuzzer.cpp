// The slot ranges of tonaric-cli get are typed on a command line. What the strict
// reading accepts, the window's reading marks the same way.
#include <string_view>

#include "FuzzSupport.h"
#include "transfer/core/GetBank.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const int last = in.Byte() & 0x7F;
  const auto bytes = in.Rest();
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  qs::SlotSelection strict;
  strict.fill(true);
  const qs::SlotSelection before = strict;
  std::string why;
  if (!qs::ParseSlotRange(text, last, &strict, &why)) {
    FUZZ_CHECK(!why.empty());
    FUZZ_CHECK(strict == before);
    return 0;
  }
  FUZZ_CHECK(qs::CountSelected(strict) > 0);
  for (int s = last + 1; s < qs::kBankSlots; ++s) FUZZ_CHECK(!strict[std::size_t(s)]);
  qs::SlotSelection loose;
  FUZZ_CHECK(qs::GetBank(loose, text, {}) > 0);
  // The window's reading runs open ranges to 127; up to last the two agree.
  for (int s = 0; s <= last; ++s) FUZZ_CHECK(strict[std::size_t(s)] == loose[std::size_t(s)]);
  return 0;
}
