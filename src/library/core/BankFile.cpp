#include "library/core/BankFile.h"

#include <algorithm>
#include <cstring>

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

// Mix and global numbers are not read back, so past 127 they are kept to seven bits
// and the file stays plain SysEx.
std::uint8_t SevenBit(std::size_t p) { return std::uint8_t(p & 0x7F); }

}  // namespace

std::vector<BankMessage> ReadBankFile(const std::uint8_t* data, std::size_t size) {
  std::vector<BankMessage> out;
  if (data == nullptr) return out;
  std::size_t i = 0;
  while (i < size) {
    if (data[i] != kSysExStart) {
      ++i;  // outside any message
      continue;
    }
    const std::uint8_t* msg = data + i;
    const std::size_t available = size - i;
    const bool qs = HasQSHeader(msg, available);
    // The number byte of a QS dump is taken as it stands: a file that holds more than
    // 128 items numbers them past 127. A status byte there still ends the message.
    std::size_t end = qs ? kNumberIndex : 1;
    if (qs && available > kNumberIndex && msg[kNumberIndex] < 0xF0) end = kPayloadIndex;
    while (end < available && msg[end] < 0x80) ++end;
    if (end >= available) break;  // cut by the end of the file
    if (msg[end] != kSysExEnd) {
      // Another status byte (normally the next F0) before this message's F7: the
      // message is cut short. Skip it and read on from that byte.
      i += end;
      continue;
    }
    const std::size_t length = end + 1;
    i += length;
    if (!qs) continue;
    const std::uint8_t opcode = msg[kOpcodeIndex];
    const std::size_t recordSize = RecordSizeOf(opcode);
    if (recordSize == 0 || length != 8 + PackedSize(recordSize)) continue;
    BankMessage m{opcode, msg[kNumberIndex], std::vector<std::uint8_t>(recordSize)};
    SysExToQSData(msg + kPayloadIndex, m.record.data(), recordSize);
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<std::uint8_t> WriteBankFile(const BankContents& contents, BankLayout layout) {
  const bool all = layout == BankLayout::All;
  const std::size_t programs = all ? contents.programs.size()
                                   : std::min<std::size_t>(contents.programs.size(), kUserPrograms);
  const std::size_t mixes =
      all ? contents.mixes.size() : std::min<std::size_t>(contents.mixes.size(), kUserMixes);
  const std::size_t globals =
      all ? contents.globals.size() : std::min<std::size_t>(contents.globals.size(), 1);

  std::vector<std::uint8_t> out;
  out.reserve(programs * (kProgramDumpSize + kEffectDumpSize) + mixes * kMixDumpSize +
              globals * kGlobalDumpSize);
  auto append = [&out](const SysExMessage& m) { out.insert(out.end(), m.begin(), m.end()); };
  for (std::size_t p = 0; p < programs; ++p)
    if (contents.programs[p].program)
      append(BuildProgramDump(std::uint8_t(p), contents.programs[p].program));
  for (std::size_t p = 0; p < programs; ++p)
    if (contents.programs[p].effect)
      append(BuildEffectDump(std::uint8_t(p), contents.programs[p].effect));
  for (std::size_t p = 0; p < mixes; ++p)
    if (contents.mixes[p]) append(BuildMixDump(SevenBit(p), contents.mixes[p]));
  for (std::size_t p = 0; p < globals; ++p)
    if (contents.globals[p])
      append(BuildDump(kOpGlobalDump, SevenBit(p), contents.globals[p], kGlobalSize));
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
