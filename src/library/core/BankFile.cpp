#include "library/core/BankFile.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "data/Codec.h"
#include "data/Constante.h"
#include "data/SysExCatalogue.h"
#include "library/core/OldMix.h"

namespace qs {

namespace {

// The packed payload size a record dump of the opcode carries, or 0 for a message
// that holds no record the library keeps.
std::size_t PayloadSizeOf(std::uint8_t opcode) {
  switch (opcode) {
    case kOpProgramDump:
      return kProgramPayload;
    case kOpEffectDump:
      return kEffectPayload;
    case kOpGlobalDump:
      return kGlobalPayload;
    case kOpMixDump:
      return kMixPayload;
    case kOpUnused04:
      return PackedSize(kOldMixSize);
    default:
      return 0;
  }
}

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
    case kOpUnused04:
      return kOldMixSize;
    default:
      return 0;
  }
}

bool HasQSHeader(const std::uint8_t* p, std::size_t available) {
  return available > kOpcodeIndex && std::memcmp(p, kHeader, kHeaderSize) == 0 &&
         p[kOpcodeIndex] < 0x80;
}

}  // namespace

std::uint8_t DumpView::RecordOpcode() const {
  return opcode == kOpUnused04 ? std::uint8_t(kOpMixDump) : opcode;
}

std::vector<std::uint8_t> DumpView::Record() const {
  std::vector<std::uint8_t> record(RecordSizeOf(opcode));
  SysExToQSData(payload, record.data(), record.size());
  if (opcode != kOpUnused04) return record;
  std::vector<std::uint8_t> mix(kMixSize);
  ConvertOldMix(record.data(), mix.data());
  return mix;
}

namespace {
// The first byte from at on that is a status byte (high bit set), or available; eight
// bytes are looked at together while none of them is one.
std::size_t DataBytesEnd(const std::uint8_t* msg, std::size_t at, std::size_t available) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  for (std::uint64_t w; at + 8 <= available; at += 8) {
    std::memcpy(&w, msg + at, 8);
    if (w & kHighBits) break;
  }
  while (at < available && msg[at] < 0x80) ++at;
  return at;
}
}  // namespace

BankSkips ScanBankFile(const std::uint8_t* data, std::size_t size,
                       const std::function<void(const DumpView&)>& visit) {
  BankSkips skipped;
  if (data == nullptr) return skipped;
  std::size_t i = 0;
  bool inCutMessage = false;  // the rest of a message cut short is not counted apart
  while (i < size) {
    if (data[i] != kSysExStart) {
      // Outside any message: up to the next F0.
      const auto* next = static_cast<const std::uint8_t*>(std::memchr(data + i, kSysExStart, size - i));
      const std::size_t to = next ? std::size_t(next - data) : size;
      if (!inCutMessage) skipped.strayBytes += to - i;
      i = to;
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
    end = DataBytesEnd(msg, end, available);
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
    const std::size_t payload = PayloadSizeOf(opcode);
    if (payload == 0 || length != 8 + payload) {
      ++skipped.unknown;
      continue;
    }
    visit(DumpView{opcode, msg[kNumberIndex], msg + kPayloadIndex, payload});
  }
  return skipped;
}

BankRead ReadBankFileCounted(const std::uint8_t* data, std::size_t size) {
  BankRead read;
  if (data == nullptr) return read;
  // At most one message per F0: reserved at once, the list never grows by copying.
  std::size_t starts = 0;
  for (const std::uint8_t* p = data; (p = static_cast<const std::uint8_t*>(std::memchr(p, kSysExStart, std::size_t(data + size - p)))); ++p)
    ++starts;
  read.messages.reserve(starts);
  read.skipped = ScanBankFile(data, size, [&read](const DumpView& d) {
    if (d.opcode == kOpUnused04) ++read.oldMixes;
    read.messages.push_back(BankMessage{d.RecordOpcode(), d.number, d.Record()});
  });
  return read;
}

std::vector<BankMessage> ReadBankFile(const std::uint8_t* data, std::size_t size) {
  return ReadBankFileCounted(data, size).messages;
}

std::string SkipsText(const BankSkips& s, std::size_t fewStray) {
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
  if (s.strayBytes > fewStray) {
    if (!text.empty()) text += "; ";
    text += std::to_string(s.strayBytes) + (s.strayBytes == 1 ? " byte that is" : " bytes that are") +
            " not a whole message (a message whose start is damaged?)";
  }
  return text;
}

std::string SkippedReport(const std::string& path, int records, const BankSkips& skipped,
                          int oldMixes, const std::string& more) {
  if (records == 0 && !skipped.Any()) return "No QS records in " + path;
  if (records == 0) return "No QS record could be read from " + path + ": " + SkipsText(skipped, 0);
  std::string told = SkipsText(skipped);
  if (oldMixes > 0) {
    if (!told.empty()) told += "; ";
    told += std::to_string(oldMixes) + (oldMixes == 1 ? " old-format mix" : " old-format mixes") +
            " converted to the current format";
  }
  if (!more.empty()) told += (told.empty() ? "" : "; ") + more;
  if (told.empty()) return {};
  return std::to_string(records) + " record(s) read from " + path + "; " + told;
}

BankOrder ArrangeOrder(const std::vector<BankKey>& keys) {
  BankOrder order;
  // The current bank, by number. std::map keeps the number order its items take.
  std::map<int, BankOrder::Item> bank;
  auto close = [&] {
    for (auto& [number, item] : bank) order.programs.push_back(item);
    bank.clear();
  };
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const BankKey& k = keys[i];
    switch (k.opcode) {
      case kOpProgramDump:
      case kOpEffectDump: {
        const bool program = k.opcode == kOpProgramDump;
        auto it = bank.find(k.number);
        if (it != bank.end() && (program ? it->second.program : it->second.effect) >= 0) {
          close();
          it = bank.end();
        }
        if (it == bank.end()) it = bank.emplace(k.number, BankOrder::Item{}).first;
        (program ? it->second.program : it->second.effect) = std::ptrdiff_t(i);
        break;
      }
      case kOpMixDump:
        order.mixes.push_back(i);
        break;
      case kOpGlobalDump:
        order.globals.push_back(i);
        break;
      default:
        break;
    }
  }
  close();
  return order;
}

BankLists ArrangeBank(std::vector<BankMessage> messages) {
  std::vector<BankKey> keys;
  keys.reserve(messages.size());
  for (const BankMessage& m : messages) keys.push_back({m.opcode, m.number});
  const BankOrder order = ArrangeOrder(keys);
  BankLists lists;
  lists.programs.reserve(order.programs.size());
  for (const BankOrder::Item& item : order.programs) {
    BankItem b;
    if (item.program >= 0) b.program = std::move(messages[std::size_t(item.program)].record);
    if (item.effect >= 0) b.effect = std::move(messages[std::size_t(item.effect)].record);
    lists.programs.push_back(std::move(b));
  }
  lists.mixes.reserve(order.mixes.size());
  for (std::size_t i : order.mixes) lists.mixes.push_back(std::move(messages[i].record));
  for (std::size_t i : order.globals) lists.globals.push_back(std::move(messages[i].record));
  return lists;
}

}  // namespace qs
