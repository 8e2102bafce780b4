// Old-format mixes (opcode 0x04): whatever their 123 bytes hold, a file of them reads
// as that many current mixes, named as the old record names them, with the switches
// the old format lacks at their factory values; listed and written again from the
// file's bytes, they give what the reader and the writer give.
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "data/Codec.h"
#include "data/Constante.h"
#include "data/SysExCatalogue.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/MixLayout.h"
#include "library/core/BankFile.h"
#include "library/core/BankFileView.h"
#include "library/core/OldMix.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::size_t count = 1 + in.Byte() % 3;
  std::vector<std::vector<std::uint8_t>> olds;
  std::vector<std::uint8_t> file;
  for (std::size_t k = 0; k < count; ++k) {
    std::vector<std::uint8_t> old = in.Bytes(qs::kOldMixSize);
    old.resize(qs::kOldMixSize, 0);
    const qs::SysExMessage m = qs::BuildDump(qs::kOpUnused04, std::uint8_t(k), old.data(), old.size());
    FUZZ_CHECK(m.size() == qs::kUnused04Size);
    file.insert(file.end(), m.begin(), m.end());
    olds.push_back(std::move(old));
  }

  const qs::BankRead read = qs::ReadBankFileCounted(file.data(), file.size());
  FUZZ_CHECK(read.messages.size() == count && read.oldMixes == int(count) && !read.skipped.Any());
  const qs::Field* wheels = qs::FindByName(qs::kMixChannel, "Channel", "Wheels");
  const qs::Field* pedals = qs::FindByName(qs::kMixChannel, "Channel", "Pedals");
  FUZZ_CHECK(wheels && pedals);
  qs::BankContents contents;
  for (std::size_t k = 0; k < count; ++k) {
    const std::vector<std::uint8_t>& mix = read.messages[k].record;
    FUZZ_CHECK(read.messages[k].opcode == qs::kOpMixDump && mix.size() == qs::kMixSize);
    std::vector<std::uint8_t> again(qs::kMixSize);
    qs::ConvertOldMix(olds[k].data(), again.data());
    FUZZ_CHECK(again == mix);
    // The name: ten characters of seven bits from bit 13 of the old record.
    char name[qs::kNameLength + 1];
    qs::LireNomMix(mix.data(), name);
    std::string expected;
    for (unsigned i = 0; i < unsigned(qs::kNameLength); ++i) {
      const unsigned at = 13 + 7 * i;
      expected += char(qs::GetValeur(olds[k].data(), std::uint8_t(at / 8), std::uint8_t(at % 8), 7) + 32);
    }
    while (!expected.empty() && expected.back() == ' ') expected.pop_back();
    FUZZ_CHECK(expected == name);
    for (int c = 0; c < 16; ++c) {
      FUZZ_CHECK(qs::Read(mix.data() + 10 + 8 * c, *wheels) == 1);
      FUZZ_CHECK(qs::Read(mix.data() + 10 + 8 * c, *pedals) == 1);
    }
    contents.mixes.push_back(mix.data());
  }

  // A current mix dump of the converted record reads back as it.
  const std::vector<std::uint8_t> saved = qs::WriteBankFile(contents, qs::BankLayout::All);
  const qs::BankRead back = qs::ReadBankFileCounted(saved.data(), saved.size());
  FUZZ_CHECK(back.messages.size() == count && back.oldMixes == 0);
  for (std::size_t k = 0; k < count; ++k) FUZZ_CHECK(back.messages[k].record == read.messages[k].record);

  // The view that tonaric-cli lists and writes from agrees with the reader and writer.
  const qs::BankFileView view(file.data(), file.size());
  FUZZ_CHECK(view.OldMixes() == int(count) && view.Shape().mixes.size() == count);
  std::vector<std::uint8_t> rewritten;
  FUZZ_CHECK(view.Write(qs::PlanBankFile(view.Shape(), qs::BankLayout::All),
                        [&](const void* p, std::size_t n) {
                          const auto* b = static_cast<const std::uint8_t*>(p);
                          rewritten.insert(rewritten.end(), b, b + n);
                          return true;
                        }));
  FUZZ_CHECK(rewritten == saved);
  for (std::size_t k = 0; k < count; ++k) {
    char name[qs::kNameLength + 1];
    qs::LireNomMix(read.messages[k].record.data(), name);
    FUZZ_CHECK(view.MixText(k) == name);
  }
  return 0;
}
