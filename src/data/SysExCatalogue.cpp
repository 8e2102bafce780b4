/*
 * Builds the SysEx messages for the instrument and recognises those that come back. The dump
 * builders all go through BuildDump, which packs a record into 7-bit payload, and all but one of
 * the requests go through Request. On the way in, a ReplyExpectation describes the awaited dump:
 * IsReplyTo checks a message against it and UnpackReply decodes the record only after that check.
 * Parameter edits have their own fixed format, with a builder and a parser that must stay in step.
 */
#include "data/SysExCatalogue.h"

#include <cstring>

#include "data/Codec.h"

namespace qs {

std::size_t RecordSize(RecordKind kind) {
  switch (kind) {
    case RecordKind::Program: return kProgramSize;
    case RecordKind::Effect: return kEffectSize;
    case RecordKind::Mix: return kMixSize;
    case RecordKind::Global: return kGlobalSize;
  }
  return 0;
}

std::size_t PayloadSize(RecordKind kind) { return PackedSize(RecordSize(kind)); }

SysExMessage BuildDump(std::uint8_t opcode, std::uint8_t number, const std::uint8_t* record,
                       std::size_t recordSize) {
  // The 8 extra bytes are five of header, the opcode, the number and the closing F7. An effect of
  // 65 bytes packs into 75, giving a message of 83.
  SysExMessage m(8 + PackedSize(recordSize), 0);
  std::memcpy(m.data(), kHeader, kHeaderSize);
  m[kOpcodeIndex] = opcode;
  m[kNumberIndex] = number;
  QSDataToSysEx(record, m.data() + kPayloadIndex, recordSize);
  // The payload ends just before the last byte, so the end mark does not overwrite packed data.
  m.back() = kSysExEnd;
  return m;
}

SysExMessage BuildProgramDump(std::uint8_t slot, const std::uint8_t* p) {
  return BuildDump(kOpProgramDump, slot, p, kProgramSize);
}
SysExMessage BuildProgramEditDump(const std::uint8_t* p) {
  return BuildDump(kOpProgramEditDump, 0, p, kProgramSize);
}
SysExMessage BuildEffectDump(std::uint8_t slot, const std::uint8_t* e) {
  return BuildDump(kOpEffectDump, slot, e, kEffectSize);
}
SysExMessage BuildEffectEditDump(const std::uint8_t* e) {
  return BuildDump(kOpEffectEditDump, 0, e, kEffectSize);
}
SysExMessage BuildMixDump(std::uint8_t slot, const std::uint8_t* m) {
  return BuildDump(kOpMixDump, slot, m, kMixSize);
}
SysExMessage BuildGlobalDump(const std::uint8_t* g) {
  return BuildDump(kOpGlobalDump, 0, g, kGlobalSize);
}

namespace {
SysExMessage Request(std::uint8_t opcode, std::uint8_t slot) {
  return {kHeader[0], kHeader[1], kHeader[2], kHeader[3], kHeader[4], opcode, slot, kSysExEnd};
}
}  // namespace

SysExMessage BuildProgramRequest(std::uint8_t slot) { return Request(kOpProgramRequest, slot); }
SysExMessage BuildEffectRequest(std::uint8_t slot) { return Request(kOpEffectRequest, slot); }
SysExMessage BuildMixRequest(std::uint8_t slot) { return Request(kOpMixRequest, slot); }
SysExMessage BuildModeSelect(PlayMode mode) { return Request(kOpModeSelect, std::uint8_t(mode)); }
SysExMessage BuildGlobalRequest() {
  // This request carries no number byte, so it is one byte shorter than the others and cannot use
  // Request.
  return {kHeader[0], kHeader[1], kHeader[2], kHeader[3], kHeader[4], kOpGlobalRequest, kSysExEnd};
}

SysExMessage BuildProgramEditRequest(std::uint8_t edit) {
  return Request(kOpProgramEditRequest, edit);
}
SysExMessage BuildEffectEditRequest(std::uint8_t edit) { return Request(kOpEffectEditRequest, edit); }

// Packs mode and function, then sound and page, then channel, pot and the value's top bit, then
// its low seven bits. Each byte stays below 0x80, as SysEx data must. A value of -3 becomes 0xFD,
// sent as a top bit of 1 and 0x7D.
SysExMessage BuildParameterEdit(const ParameterEdit& e) {
  const unsigned v = unsigned(e.value) & 0xFFu;
  return {kHeader[0], kHeader[1], kHeader[2], kHeader[3], kHeader[4], kOpParameterEdit,
          std::uint8_t((unsigned(e.mode) & 3u) << 5 | (e.function & 0x1Fu)),
          std::uint8_t((e.sound & 3u) << 5 | (e.page & 0x1Fu)),
          std::uint8_t((e.channel & 0xFu) << 3 | (e.pot & 3u) << 1 | (v >> 7)),
          std::uint8_t(v & 0x7Fu), kSysExEnd};
}

// Accepts only a complete message of the exact length, and leaves *out untouched when it returns
// false. Values come back as signed 8-bit numbers, so 1 and 0x7D give 253 - 256 = -3, while a
// value built from 200 returns as -56.
bool ParseParameterEdit(const std::uint8_t* msg, std::size_t len, ParameterEdit* out) {
  if (msg == nullptr || len != kParameterEditSize || std::memcmp(msg, kHeader, kHeaderSize) != 0 ||
      msg[kOpcodeIndex] != kOpParameterEdit || msg[len - 1] != kSysExEnd)
    return false;
  // With the top bits known to be clear, the shifts below cannot yield a mode above 3 or a channel
  // above 15.
  for (std::size_t i = 6; i + 1 < len; ++i)
    if (msg[i] & 0x80) return false;
  const unsigned v = (msg[8] & 1u) << 7 | msg[9];
  *out = ParameterEdit{.mode = EditMode(msg[6] >> 5), .function = std::uint8_t(msg[6] & 0x1F),
                       .sound = std::uint8_t(msg[7] >> 5), .page = std::uint8_t(msg[7] & 0x1F),
                       .channel = std::uint8_t(msg[8] >> 3), .pot = std::uint8_t((msg[8] >> 1) & 3),
                       .value = v >= 128 ? int(v) - 256 : int(v)};
  return true;
}

std::optional<std::size_t> PayloadLengthForOpcode(std::uint8_t opcode) {
  switch (opcode) {
    case kOpProgramDump:
    case kOpProgramEditDump: return kProgramPayload;
    // This opcode has a known length but no record kind, so KindOfDump gives nullopt for it.
    case kOpUnused04: return kUnused04Size - 8;
    case kOpEffectDump:
    case kOpEffectEditDump: return kEffectPayload;
    case kOpGlobalDump: return kGlobalPayload;
    case kOpMixDump: return kMixPayload;
    default: return std::nullopt;
  }
}

std::optional<RecordKind> KindOfDump(std::uint8_t opcode) {
  switch (opcode) {
    case kOpProgramDump:
    case kOpProgramEditDump: return RecordKind::Program;
    case kOpEffectDump:
    case kOpEffectEditDump: return RecordKind::Effect;
    case kOpMixDump: return RecordKind::Mix;
    case kOpGlobalDump: return RecordKind::Global;
    default: return std::nullopt;
  }
}

std::size_t ReplyExpectation::replySize() const { return 8 + PayloadSize(kind); }

namespace {
// Mix and global records have one dump opcode each, so editBuffer makes no difference to them.
std::uint8_t ReplyOpcode(RecordKind kind, bool editBuffer) {
  switch (kind) {
    case RecordKind::Program: return editBuffer ? kOpProgramEditDump : kOpProgramDump;
    case RecordKind::Effect: return editBuffer ? kOpEffectEditDump : kOpEffectDump;
    case RecordKind::Mix: return kOpMixDump;
    case RecordKind::Global: return kOpGlobalDump;
  }
  return 0xFF;
}
}  // namespace

bool IsReplyTo(const ReplyExpectation& req, const std::uint8_t* msg, std::size_t len) {
  // The whole reply must be there: the record is unpacked from index 7 on.
  if (msg == nullptr || len < req.replySize()) return false;
  if (std::memcmp(msg, kHeader, kHeaderSize) != 0) return false;
  if (msg[kOpcodeIndex] != ReplyOpcode(req.kind, req.editBuffer)) return false;
  // Only program replies are tied to the requested number; for the other kinds the number byte is
  // not compared.
  if (req.kind == RecordKind::Program && msg[kNumberIndex] != req.slot) return false;
  return true;
}

// The out buffer must hold RecordSize(req.kind) bytes. It is not written when the message is not
// the expected reply.
bool UnpackReply(const ReplyExpectation& req, const std::uint8_t* msg, std::size_t len,
                 std::uint8_t* out) {
  if (!IsReplyTo(req, msg, len)) return false;
  SysExToQSData(msg + kPayloadIndex, out, RecordSize(req.kind));
  return true;
}

// The length includes the F7. 0 means that no end mark was found within max bytes; the start of
// the message is not examined.
std::size_t MessageLength(const std::uint8_t* msg, std::size_t max) {
  for (std::size_t i = 0; i < max; ++i)
    if (msg[i] == kSysExEnd) return i + 1;
  return 0;
}

}  // namespace qs
