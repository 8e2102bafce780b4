#pragma once
// Sizes, opcodes and header bytes of the QS records and SysEx messages, and the
// four-character codes that name parameters, commands and notifications.
#include <cstddef>
#include <cstdint>

namespace qs {

// Record sizes in their 8-bit form, as the library holds them.
inline constexpr std::size_t kProgramSize = 350;
inline constexpr std::size_t kEffectSize = 65;
inline constexpr std::size_t kMixSize = 138;
inline constexpr std::size_t kGlobalSize = 20;

// The same records as 7-bit SysEx payload.
constexpr std::size_t PackedSize(std::size_t n) { return n + n / 7 + (n % 7 ? 1 : 0); }
inline constexpr std::size_t kProgramPayload = PackedSize(kProgramSize);  // 400
inline constexpr std::size_t kEffectPayload = PackedSize(kEffectSize);    // 75
inline constexpr std::size_t kMixPayload = PackedSize(kMixSize);          // 158
inline constexpr std::size_t kGlobalPayload = PackedSize(kGlobalSize);    // 23

// Header: F0, the Alesis identifier 00 00 0E, the QS family byte 0E.
inline constexpr std::uint8_t kSysExStart = 0xF0;
inline constexpr std::uint8_t kSysExEnd = 0xF7;
inline constexpr std::uint8_t kHeader[5] = {0xF0, 0x00, 0x00, 0x0E, 0x0E};
inline constexpr std::size_t kHeaderSize = 5;
inline constexpr std::size_t kOpcodeIndex = 5;
inline constexpr std::size_t kNumberIndex = 6;
inline constexpr std::size_t kPayloadIndex = 7;

enum Opcode : std::uint8_t {
  kOpProgramDump = 0x00,
  kOpProgramRequest = 0x01,
  kOpProgramEditDump = 0x02,
  kOpProgramEditRequest = 0x03,
  kOpUnused04 = 0x04,
  kOpEffectDump = 0x06,
  kOpEffectRequest = 0x07,
  kOpEffectEditDump = 0x08,
  kOpEffectEditRequest = 0x09,
  kOpGlobalDump = 0x0A,
  kOpGlobalRequest = 0x0B,
  kOpModeSelect = 0x0D,
  kOpMixDump = 0x0E,
  kOpMixRequest = 0x0F,
  kOpParameterEdit = 0x10,
  // The Flash card in the QS's PCMCIA slot (data/CardMessages.h).
  kOpCardErase = 0x11,
  kOpCardBlock = 0x12,
  kOpCardBlockRequest = 0x13,
  kOpCardAck = 0x14,
  kOpCardNack = 0x15,
};

// Bank sizes of the instrument's user memory.
inline constexpr int kUserPrograms = 128;
inline constexpr int kUserEffects = 128;
inline constexpr int kUserMixes = 100;
inline constexpr std::uint8_t kMixEditBuffer = 100;

// Message sizes (header, number byte, payload, F7).
inline constexpr std::size_t kProgramDumpSize = 8 + kProgramPayload;  // 408
inline constexpr std::size_t kEffectDumpSize = 8 + kEffectPayload;    // 83
inline constexpr std::size_t kMixDumpSize = 8 + kMixPayload;          // 166
inline constexpr std::size_t kGlobalDumpSize = 8 + kGlobalPayload;    // 31
inline constexpr std::size_t kUnused04Size = 149;
inline constexpr std::size_t kRequestSize = 8;
inline constexpr std::size_t kGlobalRequestSize = 7;
inline constexpr std::size_t kParameterEditSize = 11;
inline constexpr std::size_t kModeSelectSize = 8;

// A four-character code: 'refr' is the 32-bit value whose bytes from most to least
// significant are r, e, f, r.
using FourCC = std::uint32_t;
constexpr FourCC MakeFourCC(const char (&s)[5]) {
  return (FourCC(std::uint8_t(s[0])) << 24) | (FourCC(std::uint8_t(s[1])) << 16) |
         (FourCC(std::uint8_t(s[2])) << 8) | FourCC(std::uint8_t(s[3]));
}
constexpr FourCC operator""_4cc(const char* s, std::size_t n) {
  return n == 4 ? (FourCC(std::uint8_t(s[0])) << 24) | (FourCC(std::uint8_t(s[1])) << 16) |
                      (FourCC(std::uint8_t(s[2])) << 8) | FourCC(std::uint8_t(s[3]))
                : throw "a four-character code has four characters";
}
static_assert("refr"_4cc == 0x72656672);

}  // namespace qs
