/*
 * Reads a bank file by noting where each packed payload lies, then lets ArrangeOrder turn the
 * opcodes and numbers into items. Those items hold indexes into payloads_, through which the texts
 * and Write find their bytes. Only old-format mixes get new bytes of their own, kept in
 * converted_.
 */
#include "library/core/BankFileView.h"

#include "data/Codec.h"
#include "data/Constante.h"

namespace qs {

namespace {

// Whatever is not a program, effect or mix counts as a global set; the scan passes on no other
// kind.
std::size_t PayloadOf(std::uint8_t opcode) {
  switch (opcode) {
    case kOpProgramDump:
      return kProgramPayload;
    case kOpEffectDump:
      return kEffectPayload;
    case kOpMixDump:
      return kMixPayload;
    default:
      return kGlobalPayload;
  }
}

std::size_t RecordOf(std::uint8_t opcode) {
  switch (opcode) {
    case kOpProgramDump:
      return kProgramSize;
    case kOpEffectDump:
      return kEffectSize;
    case kOpMixDump:
      return kMixSize;
    default:
      return kGlobalSize;
  }
}

// The bits of the last packed byte that carry the record: the writer leaves the
// others clear.
std::uint8_t LastByteMask(std::uint8_t opcode) {
  // An effect of 65 bytes has 520 bits: 74 packed bytes carry 518 of them, so the last one carries
  // 2 and the mask is 0x03.
  const std::size_t bits = RecordOf(opcode) * 8 - (PayloadOf(opcode) - 1) * 7;
  return std::uint8_t((1u << bits) - 1);
}

// A name, from the first bytes of a packed record: no need to unpack the rest.
std::string NameOf(std::uint8_t opcode, const std::uint8_t* payload) {
  // Only these twelve bytes are unpacked, so the name must lie within them.
  std::uint8_t head[12] = {};
  SysExToQSData(payload, head, sizeof head);
  char name[kNameLength + 1] = {};
  if (opcode == kOpProgramDump) LireNomProgram(head, name);
  else if (opcode == kOpEffectDump) LireNomEffect(head, name);
  else LireNomMix(head, name);
  return name;
}

}  // namespace

BankFileView::BankFileView(const std::uint8_t* data, std::size_t size) {
  // Room for as many dumps as the file could hold: what is never filled is never
  // touched, and the lists never grow by copying.
  const std::size_t most = size / kGlobalDumpSize + 1;
  std::vector<BankKey> keys;
  keys.reserve(most);
  payloads_.reserve(most);
  skipped_ = ScanBankFile(data, size, [&](const DumpView& d) {
    const std::uint8_t opcode = d.RecordOpcode();
    const std::uint8_t* payload = d.payload;
    if (d.opcode != opcode) {
      // An old-format mix, converted and packed as a current one.
      ++oldMixes_;
      // converted_ is a deque because payloads_ points into it: adding at its end leaves the
      // earlier arrays where they are, while a vector could move them.
      QSDataToSysEx(d.Record().data(), converted_.emplace_back().data(), kMixSize);
      payload = converted_.back().data();
    }
    // Both lists grow together, so a message index from ArrangeOrder is also an index into
    // payloads_.
    payloads_.push_back(payload);
    keys.push_back({opcode, d.number});
  });
  order_ = ArrangeOrder(keys);
  shape_.programs.reserve(order_.programs.size());
  for (const BankOrder::Item& item : order_.programs)
    shape_.programs.push_back({item.program >= 0, item.effect >= 0});
  // Mixes and global sets are listed one after another as found, without gaps, so each entry is
  // present.
  shape_.mixes.assign(order_.mixes.size(), true);
  shape_.globals.assign(order_.globals.size(), true);
}

std::string BankFileView::ProgramText(std::size_t item) const {
  const BankOrder::Item& it = order_.programs[item];
  std::string text = it.program >= 0 ? "P" : "/";
  text += it.effect >= 0 ? "E " : "/ ";
  // ArrangeOrder makes an item only to put a record in it, so without a program there is an effect
  // to name it.
  return text + (it.program >= 0 ? NameOf(kOpProgramDump, Payload(it.program))
                                 : NameOf(kOpEffectDump, Payload(it.effect)));
}

std::string BankFileView::MixText(std::size_t mix) const {
  return NameOf(kOpMixDump, Payload(std::ptrdiff_t(order_.mixes[mix])));
}

std::string BankFileView::GlobalText(std::size_t global) {
  return "Global " + std::to_string(global + 1);
}

// The plan must come from this view's Shape(): indexes are not checked, and a record the item
// lacks would give -1. A sink that returns false ends the writing at once, with the earlier pieces
// already handed over.
bool BankFileView::Write(const std::vector<PlannedDump>& plan, const ByteSink& sink) const {
  std::uint8_t head[kPayloadIndex];
  std::copy(kHeader, kHeader + kHeaderSize, head);
  for (const PlannedDump& d : plan) {
    std::ptrdiff_t message;
    switch (d.opcode) {
      case kOpProgramDump:
        message = order_.programs[d.index].program;
        break;
      case kOpEffectDump:
        message = order_.programs[d.index].effect;
        break;
      case kOpMixDump:
        message = std::ptrdiff_t(order_.mixes[d.index]);
        break;
      default:
        message = std::ptrdiff_t(order_.globals[d.index]);
        break;
    }
    const std::uint8_t* payload = Payload(message);
    const std::size_t n = PayloadOf(d.opcode);
    head[kOpcodeIndex] = d.opcode;
    head[kNumberIndex] = d.number;
    // The last payload byte goes out with the end byte, as a masked copy, since the file's own
    // bytes are not to be changed.
    const std::uint8_t tail[2] = {std::uint8_t(payload[n - 1] & LastByteMask(d.opcode)), kSysExEnd};
    if (!sink(head, sizeof head) || !sink(payload, n - 1) || !sink(tail, 2)) return false;
  }
  return true;
}

}  // namespace qs
