/*
 * Turns the bytes of one message into a line of text without keeping any state. The forms are
 * tried in turn: a three-byte note, a parameter edit, then anything that carries the QS header,
 * where card messages are described by their parsed content and the rest by a table of opcodes.
 * What no step recognises still gets a line with its size.
 */
#include "synth/MessageLog.h"

#include <algorithm>

#include "data/CardMessages.h"
#include "data/Constante.h"
#include "data/SysExCatalogue.h"

namespace qs {

namespace {
struct OpcodeRow {
  std::uint8_t opcode;
  const char* name;
  // True when the byte at kNumberIndex is to be printed after the name.
  bool numbered;
};
constexpr OpcodeRow kOpcodes[] = {
    {kOpProgramDump, "program dump", true},      {kOpProgramRequest, "program request", true},
    {kOpProgramEditDump, "program edit dump", false}, {kOpUnused04, "message 04", true},
    {kOpProgramEditRequest, "program edit request", true},
    {kOpEffectEditRequest, "effect edit request", true},
    {kOpEffectDump, "effect dump", true},        {kOpEffectRequest, "effect request", true},
    {kOpEffectEditDump, "effect edit dump", false}, {kOpGlobalDump, "global dump", false},
    {kOpGlobalRequest, "global request", false}, {kOpMixDump, "mix dump", true},
    {kOpMixRequest, "mix request", true},        {kOpModeSelect, "mode select", true},
};

constexpr const char* kModes[] = {"global", "mix", "program", "effect"};

// "card erase 3", "card block 3/5", "card NACK 3 (checksum mismatch)".
std::string DescribeCardMessage(const std::uint8_t* msg, std::size_t len) {
  const CardMessage m = ParseCardMessage(msg, len);
  const std::string where = std::to_string(m.sector) + "/" + std::to_string(m.block);
  switch (m.kind) {
    case CardMessageKind::kErase: return "card erase " + std::to_string(m.sector);
    case CardMessageKind::kBlock:
      return "card block " + where + (m.checksumOk ? "" : " with a bad checksum");
    case CardMessageKind::kBlockRequest: return "card block request " + where;
    case CardMessageKind::kAck: return "card ACK";
    case CardMessageKind::kNack:
      return "card NACK " + std::to_string(m.error) + " (" + CardErrorName(m.error) + ")";
    case CardMessageKind::kNone: break;
  }
  return "malformed card message";
}
}  // namespace

std::string DescribeMessage(const std::uint8_t* msg, std::size_t len) {
  const std::string size = " (" + std::to_string(len) + " bytes)";
  // The mask drops the channel and the bit that tells on from off: 0x80 to 0x9F all give 0x80, so
  // one test takes both note messages on all sixteen channels.
  if (len == 3 && (msg[0] & 0xE0) == 0x80) {
    // A note-on with velocity 0 is a note-off in MIDI: 90 3C 00 reads "note off 60 velocity 0
    // channel 1".
    const bool on = (msg[0] & 0xF0) == 0x90 && msg[2] > 0;
    return std::string(on ? "note on " : "note off ") + std::to_string(msg[1]) + " velocity " +
           std::to_string(msg[2]) + " channel " + std::to_string((msg[0] & 0x0F) + 1);
  }
  ParameterEdit e;
  if (ParseParameterEdit(msg, len, &e)) {
    // The mask keeps the index inside the four names.
    std::string text = std::string("parameter edit ") + kModes[int(e.mode) & 3] + " function " +
                       std::to_string(e.function) + " page " + std::to_string(e.page) + " pot " +
                       std::to_string(e.pot);
    if (e.mode == EditMode::Program || e.mode == EditMode::Effect)
      text += (e.mode == EditMode::Program ? " sound " : " send ") + std::to_string(e.sound);
    if (e.mode == EditMode::Mix) text += " channel " + std::to_string(e.channel + 1);
    return text + " value " + std::to_string(e.value);
  }
  // The length is tested first, so that a short message is refused before its header is compared
  // or its opcode read.
  if (len < 7 || msg[0] != kSysExStart || !std::equal(kHeader, kHeader + kHeaderSize, msg))
    return "unknown message" + size;
  if (IsCardOpcode(msg[kOpcodeIndex])) return DescribeCardMessage(msg, len) + size;
  for (const OpcodeRow& row : kOpcodes) {
    if (row.opcode != msg[kOpcodeIndex]) continue;
    std::string text = row.name;
    // The number must have a byte after it; otherwise the last byte of a message that ends there
    // would be printed as its number.
    if (row.numbered && len > kNumberIndex + 1) text += " " + std::to_string(msg[kNumberIndex]);
    return text + size;
  }
  return "QS message " + std::to_string(msg[kOpcodeIndex]) + size;
}

}  // namespace qs
