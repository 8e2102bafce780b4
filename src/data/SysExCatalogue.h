#pragma once
// Every SysEx message Tonaric builds or accepts: dumps into user slots and edit
// buffers, dump requests, and the check that a reply answers a request.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/Constante.h"

namespace qs {

enum class RecordKind { Program, Effect, Mix, Global };

std::size_t RecordSize(RecordKind kind);
std::size_t PayloadSize(RecordKind kind);

using SysExMessage = std::vector<std::uint8_t>;

// A dump: header, opcode, number byte, the record packed from index 7, F7.
SysExMessage BuildDump(std::uint8_t opcode, std::uint8_t number, const std::uint8_t* record,
                       std::size_t recordSize);
SysExMessage BuildProgramDump(std::uint8_t slot, const std::uint8_t* program);
SysExMessage BuildProgramEditDump(const std::uint8_t* program);
SysExMessage BuildEffectDump(std::uint8_t slot, const std::uint8_t* effect);
SysExMessage BuildEffectEditDump(const std::uint8_t* effect);
SysExMessage BuildMixDump(std::uint8_t slot, const std::uint8_t* mix);  // 100: edit buffer
SysExMessage BuildGlobalDump(const std::uint8_t* global);

// Requests: F0 00 00 0E 0E op nn F7; the global request has no number byte.
SysExMessage BuildProgramRequest(std::uint8_t slot);
SysExMessage BuildEffectRequest(std::uint8_t slot);
SysExMessage BuildMixRequest(std::uint8_t slot);
SysExMessage BuildGlobalRequest();
// Requests for the edit buffers: the program (0x03) and effect (0x09) edit buffer of
// edit number 0 (Program mode); the mix edit buffer is BuildMixRequest(kMixEditBuffer).
SysExMessage BuildProgramEditRequest(std::uint8_t edit = 0);
SysExMessage BuildEffectEditRequest(std::uint8_t edit = 0);

// Puts the instrument in Program or Mix mode: F0 00 00 0E 0E 0D <mode> F7.
enum class PlayMode : std::uint8_t { Program = 0, Mix = 1 };
SysExMessage BuildModeSelect(PlayMode mode);

// One parameter of an edit buffer, edited directly:
//   F0 00 00 0E 0E 10 <0mmfffff> <0ssppppp> <0ccccddv> <0vvvvvvv> F7
// mode: 0 global, 1 mix, 2 program, 3 effect; sound: the sound (program) or send
// (effect) 0..3; channel: the mix channel 0..15; pot 0..3; value: -128..127, sent in
// two's complement (its top bit in v of the third byte).
enum class EditMode : std::uint8_t { Global = 0, Mix = 1, Program = 2, Effect = 3 };
struct ParameterEdit {
  EditMode mode = EditMode::Global;
  std::uint8_t function = 0;  // 0..31
  std::uint8_t sound = 0;     // 0..3
  std::uint8_t page = 0;      // 0..31
  std::uint8_t channel = 0;   // 0..15
  std::uint8_t pot = 0;       // 0..3
  int value = 0;
  bool operator==(const ParameterEdit&) const = default;
};
SysExMessage BuildParameterEdit(const ParameterEdit& edit);
// The edit a message carries; false when msg is no parameter-edit message.
bool ParseParameterEdit(const std::uint8_t* msg, std::size_t len, ParameterEdit* out);

// Payload length for an opcode as found in a bank file or on the wire; nullopt for
// an opcode that carries no payload Tonaric knows.
std::optional<std::size_t> PayloadLengthForOpcode(std::uint8_t opcode);
// Record kind stored by a dump opcode (0x00/0x02 program, 0x06/0x08 effect, 0x0E mix,
// 0x0A global).
std::optional<RecordKind> KindOfDump(std::uint8_t opcode);

// The reply that a request waits for: a program reply must carry the requested slot,
// effect, mix and global replies are taken whatever their number byte.
struct ReplyExpectation {
  RecordKind kind;
  std::uint8_t slot;  // compared for programs only
  // The answer to an edit-buffer request: the program (0x02, number compared) or
  // effect (0x08) edit-buffer dump; a mix reply is the mix dump either way.
  bool editBuffer = false;
  std::size_t replySize() const;  // 408, 83, 166 or 31
};
// True when msg (len bytes, F0 .. F7) answers the request; its record then starts
// packed at msg + 7.
bool IsReplyTo(const ReplyExpectation& request, const std::uint8_t* msg, std::size_t len);
// Unpacks the reply's record into out (RecordSize(kind) bytes). Returns false when
// the reply is not the answer.
bool UnpackReply(const ReplyExpectation& request, const std::uint8_t* msg, std::size_t len,
                 std::uint8_t* out);

// Index of the first F7 plus one, or 0 when there is none within max bytes.
std::size_t MessageLength(const std::uint8_t* msg, std::size_t max);

}  // namespace qs
