#include "library/core/BankFile.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "data/Codec.h"
#include "data/Constante.h"
#include "data/SysExCatalogue.h"

namespace qs {

namespace {

// The record size a bank-file opcode carries, or 0 for a message that is read past
// (0x04, whose 141 payload bytes hold nothing the library keeps) or not known.
std::size_t RecordSizeOf(std::uint8_t opcode) {
  switch (opcode) {
    case kOpProgramDump:
      return kProgramSize;
    case kOpEffectDump:
      return kEffectSize;
    case kOpGlobalDump:
      return kGlobalSize;
    case kOpMixDump:
      return kMixSize;
    default:
      return 0;
  }
}

bool HasQSHeader(const std::uint8_t* p, std::size_t available) {
  return available > kOpcodeIndex && std::memcmp(p, kHeader, kHeaderSize) == 0 &&
         p[kOpcodeIndex] < 0x80;
}

}  // namespace

BankRead ReadBankFileCounted(const std::uint8_t* data, std::size_t size) {
  BankRead read;
  std::vector<BankMessage>& out = read.messages;
  BankSkips& skipped = read.skipped;
  if (data == nullptr) return read;
  // At most one message per F0: reserved at once, the list never grows by copying.
  out.reserve(std::size_t(std::count(data, data + size, kSysExStart)));
  std::size_t i = 0;
  bool inCutMessage = false;  // the rest of a message cut short is not counted apart
  while (i < size) {
    if (data[i] != kSysExStart) {
      ++i;  // outside any message
      if (!inCutMessage) ++skipped.strayBytes;
      continue;
    }
    inCutMessage = false;
    const std::uint8_t* msg = data + i;
    const std::size_t available = size - i;
    const bool qs = HasQSHeader(msg, available);
    // The number byte of a QS dump is taken as it stands: older files that held more
    // than 128 items numbered them past 127. A status byte there still ends the message.
    std::size_t end = qs ? kNumberIndex : 1;
    if (qs && available > kNumberIndex && msg[kNumberIndex] < 0xF0) end = kPayloadIndex;
    while (end < available && msg[end] < 0x80) ++end;
    if (end >= available) {  // cut by the end of the file
      ++(qs ? skipped.cutByEnd : skipped.foreign);
      break;
    }
    if (msg[end] != kSysExEnd) {
      // Another status byte (normally the next F0) before this message's F7: the
      // message is cut short. Skip it and read on from that byte.
      ++(qs ? skipped.cutShort : skipped.foreign);
      i += end;
      inCutMessage = true;
      continue;
    }
    const std::size_t length = end + 1;
    i += length;
    if (!qs) {
      ++skipped.foreign;
      continue;
    }
    const std::uint8_t opcode = msg[kOpcodeIndex];
    const std::size_t recordSize = RecordSizeOf(opcode);
    if (recordSize == 0 || length != 8 + PackedSize(recordSize)) {
      if (opcode != kOpUnused04) ++skipped.unknown;
      continue;
    }
    BankMessage m{opcode, msg[kNumberIndex], std::vector<std::uint8_t>(recordSize)};
    SysExToQSData(msg + kPayloadIndex, m.record.data(), recordSize);
    out.push_back(std::move(m));
  }
  return read;
}

std::vector<BankMessage> ReadBankFile(const std::uint8_t* data, std::size_t size) {
  return ReadBankFileCounted(data, size).messages;
}

std::string SkipsText(const BankSkips& s) {
  std::string reasons;
  auto add = [&reasons](std::size_t n, const char* what) {
    if (n == 0) return;
    if (!reasons.empty()) reasons += ", ";
    reasons += std::to_string(n) + " " + what;
  };
  add(std::size_t(s.cutShort), "cut short");
  add(std::size_t(s.cutByEnd), "cut off by the end of the file");
  add(std::size_t(s.foreign), "not from a QS");
  add(std::size_t(s.unknown), "holding no program, effect, mix or global data");
  std::string text;
  const int n = s.Messages();
  if (n > 0) text = std::to_string(n) + (n == 1 ? " message" : " messages") + " skipped (" + reasons + ")";
  if (s.strayBytes > 0) {
    if (!text.empty()) text += "; ";
    text += std::to_string(s.strayBytes) + (s.strayBytes == 1 ? " byte" : " bytes") +
            " outside any message";
  }
  return text;
}

std::string SkippedReport(const std::string& path, int records, const BankSkips& skipped) {
  if (records == 0 && skipped.Any())
    return "No QS record could be read from " + path + ": " + SkipsText(skipped);
  if (skipped.Messages() > 0)
    return std::to_string(records) + " record(s) read from " + path + "; " + SkipsText(skipped);
  return {};
}

BankLists ArrangeBank(std::vector<BankMessage> messages) {
  BankLists lists;
  // The current bank, by number. std::map keeps the number order its items take.
  std::map<int, BankItem> bank;
  auto close = [&] {
    for (auto& [number, item] : bank) lists.programs.push_back(std::move(item));
    bank.clear();
  };
  for (BankMessage& m : messages) {
    switch (m.opcode) {
      case kOpProgramDump:
      case kOpEffectDump: {
        const bool program = m.opcode == kOpProgramDump;
        auto it = bank.find(m.number);
        if (it != bank.end() && (program ? it->second.program : it->second.effect)) {
          close();
          it = bank.end();
        }
        if (it == bank.end()) it = bank.emplace(m.number, BankItem{}).first;
        (program ? it->second.program : it->second.effect) = std::move(m.record);
        break;
      }
      case kOpMixDump:
        lists.mixes.push_back(std::move(m.record));
        break;
      case kOpGlobalDump:
        lists.globals.push_back(std::move(m.record));
        break;
      default:
        break;
    }
  }
  close();
  return lists;
}

namespace {

constexpr std::size_t kBankPrograms = std::size_t(kUserPrograms);
constexpr std::size_t kBankMixes = std::size_t(kUserMixes);

std::size_t Banks(std::size_t count, std::size_t perBank) { return (count + perBank - 1) / perBank; }

// Appends bank number bank: program items from 128 * bank, mixes from 100 * bank and
// global set number bank.
void WriteBank(const BankContents& c, std::size_t bank, std::vector<std::uint8_t>& out) {
  auto append = [&out](const SysExMessage& m) { out.insert(out.end(), m.begin(), m.end()); };
  const std::size_t p0 = bank * kBankPrograms, m0 = bank * kBankMixes;
  const std::size_t programs =
      p0 < c.programs.size() ? std::min(c.programs.size() - p0, kBankPrograms) : 0;
  const std::size_t mixes = m0 < c.mixes.size() ? std::min(c.mixes.size() - m0, kBankMixes) : 0;
  auto at = [&](std::size_t k) -> const BankProgramSlot& { return c.programs[p0 + k]; };

  // A reader starts a new bank at a number already used in the current one, so a
  // bank after the first leads with a dump whose number the bank before used for
  // the same kind of record. Within a bank the reader orders by number, so where
  // that dump comes changes nothing else.
  std::optional<std::size_t> leadProgram, leadEffect;
  if (bank > 0) {
    const std::size_t before = (bank - 1) * kBankPrograms;
    for (std::size_t k = 0; k < programs && !leadProgram && !leadEffect; ++k) {
      const BankProgramSlot& prior = c.programs[before + k];
      if (at(k).program && prior.program) leadProgram = k;
    }
    for (std::size_t k = 0; k < programs && !leadProgram && !leadEffect; ++k) {
      const BankProgramSlot& prior = c.programs[before + k];
      if (at(k).effect && prior.effect) leadEffect = k;
    }
  }
  if (leadEffect)
    append(BuildEffectDump(std::uint8_t(*leadEffect), at(*leadEffect).effect));
  if (leadProgram)
    append(BuildProgramDump(std::uint8_t(*leadProgram), at(*leadProgram).program));
  for (std::size_t k = 0; k < programs; ++k)
    if (at(k).program && leadProgram != k) append(BuildProgramDump(std::uint8_t(k), at(k).program));
  for (std::size_t k = 0; k < programs; ++k)
    if (at(k).effect && leadEffect != k) append(BuildEffectDump(std::uint8_t(k), at(k).effect));
  for (std::size_t k = 0; k < mixes; ++k)
    if (c.mixes[m0 + k]) append(BuildMixDump(std::uint8_t(k), c.mixes[m0 + k]));
  if (bank < c.globals.size() && c.globals[bank])
    append(BuildDump(kOpGlobalDump, 0, c.globals[bank], kGlobalSize));
}

}  // namespace

std::size_t BankCount(const BankContents& c) {
  return std::max({Banks(c.programs.size(), kBankPrograms),
                   Banks(c.mixes.size(), kBankMixes), c.globals.size()});
}

std::vector<std::uint8_t> WriteBankFile(const BankContents& contents, BankLayout layout) {
  const std::size_t banks =
      layout == BankLayout::All ? BankCount(contents) : std::min<std::size_t>(BankCount(contents), 1);
  std::vector<std::uint8_t> out;
  out.reserve(contents.programs.size() * (kProgramDumpSize + kEffectDumpSize) +
              contents.mixes.size() * kMixDumpSize + contents.globals.size() * kGlobalDumpSize);
  for (std::size_t b = 0; b < banks; ++b) WriteBank(contents, b, out);
  return out;
}

std::string WriteNameList(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) {
    out += n;
    out += '\n';
  }
  return out;
}

}  // namespace qs
