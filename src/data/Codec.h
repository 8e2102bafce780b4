#pragma once
// The packed record codec: 7-bit SysEx packing, bit-field access and the
// ten-character names of program, effect and mix records. Free functions without
// state; none allocates.
#include <cstdint>

namespace qs {

// Packs n record bytes into ceil(8n/7) payload bytes.
void QSDataToSysEx(const std::uint8_t* src, std::uint8_t* dst, unsigned long n);
// Unpacks n record bytes, reading exactly ceil(8n/7) payload bytes.
void SysExToQSData(const std::uint8_t* src, std::uint8_t* dst, unsigned long n);

// A field is (byte, bit, width): bits 8*byte+bit .. 8*byte+bit+width-1 of the record
// read as one little-endian bit stream. width is 1..8, so a field touches at most two
// bytes.
std::uint8_t GetValeur(const std::uint8_t* record, std::uint8_t byte, std::uint8_t bit,
                       std::uint8_t width);
void SetValeur(std::uint8_t* record, std::uint8_t byte, std::uint8_t bit, std::uint8_t width,
               std::uint8_t value);

long CheckData(long value, long min, long max);

// Names: ten 7-bit characters stored as code - 32. out holds at least 11 bytes;
// trailing blanks are dropped.
void LireNomProgram(const std::uint8_t* record, char* out);
void LireNomEffect(const std::uint8_t* record, char* out);
void LireNomMix(const std::uint8_t* record, char* out);
void EcrireNomProgram(std::uint8_t* record, const char* name);
void EcrireNomEffect(std::uint8_t* record, const char* name);
void EcrireNomMix(std::uint8_t* record, const char* name);

inline constexpr int kNameLength = 10;
// Start bit of the name in each record kind.
inline constexpr unsigned kProgramNameBit = 8;
inline constexpr unsigned kEffectNameBit = 0;
inline constexpr unsigned kMixNameBit = 5;

}  // namespace qs
