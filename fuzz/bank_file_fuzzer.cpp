// Bank files come from anywhere: other editors, SysEx tools, damaged disks.
#include <algorithm>

#include "FuzzSupport.h"
#include "data/Constante.h"
#include "data/SysExCatalogue.h"
#include "library/core/BankFile.h"

namespace {

std::size_t RecordSizeOf(std::uint8_t opcode) {
  switch (opcode) {
    case qs::kOpProgramDump: return qs::kProgramSize;
    case qs::kOpEffectDump: return qs::kEffectSize;
    case qs::kOpMixDump: return qs::kMixSize;
    case qs::kOpGlobalDump: return qs::kGlobalSize;
    default: return 0;
  }
}

bool Same(const std::vector<qs::BankMessage>& a, const std::vector<qs::BankMessage>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].opcode != b[i].opcode || a[i].number != b[i].number || a[i].record != b[i].record)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzz::Input(data, size).Rest();
  const std::vector<qs::BankMessage> messages = qs::ReadBankFile(file.data(), file.size());

  // Every record has the size of its kind, and written out again message by message
  // it reads back the same.
  std::vector<std::uint8_t> rewritten;
  qs::BankContents contents;
  std::vector<qs::BankMessage> programs, effects, mixes, globals;
  for (const qs::BankMessage& m : messages) {
    FUZZ_CHECK(RecordSizeOf(m.opcode) != 0 && m.record.size() == RecordSizeOf(m.opcode));
    const qs::SysExMessage dump = qs::BuildDump(m.opcode, m.number, m.record.data(), m.record.size());
    FUZZ_CHECK(fuzz::IsWholeMessage(dump.data(), dump.size()) || m.number >= 0x80);
    rewritten.insert(rewritten.end(), dump.begin(), dump.end());
    switch (m.opcode) {
      // The k-th program and the k-th effect make one item, as a library holds them.
      case qs::kOpProgramDump:
        if (contents.programs.size() <= programs.size()) contents.programs.emplace_back();
        contents.programs[programs.size()].program = m.record.data();
        programs.push_back(m);
        break;
      case qs::kOpEffectDump:
        if (contents.programs.size() <= effects.size()) contents.programs.emplace_back();
        contents.programs[effects.size()].effect = m.record.data();
        effects.push_back(m);
        break;
      case qs::kOpMixDump:
        contents.mixes.push_back(m.record.data());
        mixes.push_back(m);
        break;
      default:
        contents.globals.push_back(m.record.data());
        globals.push_back(m);
        break;
    }
  }
  FUZZ_CHECK(Same(qs::ReadBankFile(rewritten.data(), rewritten.size()), messages));

  // One bank written in the standard layout comes back as the same items, in order.
  const std::vector<std::uint8_t> standard = qs::WriteBankFile(contents, qs::BankLayout::Standard);
  const qs::BankLists one = qs::ArrangeBank(qs::ReadBankFile(standard.data(), standard.size()));
  const std::size_t firstBank = std::min<std::size_t>(contents.programs.size(), qs::kUserPrograms);
  FUZZ_CHECK(one.programs.size() == firstBank);
  for (std::size_t i = 0; i < firstBank; ++i) {
    const qs::BankProgramSlot& want = contents.programs[i];
    const qs::BankItem& got = one.programs[i];
    FUZZ_CHECK(bool(want.program) == bool(got.program) && bool(want.effect) == bool(got.effect));
    FUZZ_CHECK(!got.program || std::equal(got.program->begin(), got.program->end(), want.program));
    FUZZ_CHECK(!got.effect || std::equal(got.effect->begin(), got.effect->end(), want.effect));
  }

  // The whole library, bank after bank, keeps every record: mixes and global sets in
  // list order, and every program and effect once.
  const std::vector<std::uint8_t> saved = qs::WriteBankFile(contents, qs::BankLayout::All);
  const std::vector<qs::BankMessage> back = qs::ReadBankFile(saved.data(), saved.size());
  FUZZ_CHECK(back.size() == messages.size());
  std::vector<std::vector<std::uint8_t>> before[4], after[4];
  auto section = [](std::uint8_t opcode) {
    return opcode == qs::kOpProgramDump ? 0 : opcode == qs::kOpEffectDump ? 1
                                            : opcode == qs::kOpMixDump    ? 2
                                                                          : 3;
  };
  for (const qs::BankMessage& m : messages) before[section(m.opcode)].push_back(m.record);
  for (const qs::BankMessage& m : back) {
    FUZZ_CHECK(m.number < 0x80);
    after[section(m.opcode)].push_back(m.record);
  }
  for (int k = 0; k < 2; ++k) {
    std::sort(before[k].begin(), before[k].end());
    std::sort(after[k].begin(), after[k].end());
  }
  for (int k = 0; k < 4; ++k) FUZZ_CHECK(before[k] == after[k]);
  return 0;
}
