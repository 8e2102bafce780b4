#include "data/Codec.h"

#include <bit>
#include <cstring>

namespace qs {

void QSDataToSysEx(const std::uint8_t* src, std::uint8_t* dst, unsigned long n) {
  // Cut the record's bit stream into 7-bit groups, least significant bit first.
  unsigned acc = 0;
  int bits = 0;
  for (unsigned long i = 0; i < n; ++i) {
    acc |= unsigned(src[i]) << bits;
    bits += 8;
    while (bits >= 7) {
      *dst++ = std::uint8_t(acc & 0x7F);
      acc >>= 7;
      bits -= 7;
    }
  }
  if (bits > 0) *dst = std::uint8_t(acc & 0x7F);
}

void SysExToQSData(const std::uint8_t* src, std::uint8_t* dst, unsigned long n) {
  unsigned long out = 0;
  // Eight 7-bit groups make seven whole bytes: a record is read a group of eight at a
  // time (a bank file's load is mostly this), the last bytes one by one.
  if constexpr (std::endian::native == std::endian::little) {
    while (n - out >= 7) {
      std::uint64_t w;
      std::memcpy(&w, src, 8);
      w &= 0x7F7F7F7F7F7F7F7FULL;
      // Neighbouring groups joined: 7+7 bits in each 16, 14+14 in each 32, then 56.
      w = (w & 0x007F007F007F007FULL) | ((w & 0x7F007F007F007F00ULL) >> 1);
      w = (w & 0x00003FFF00003FFFULL) | ((w & 0x3FFF00003FFF0000ULL) >> 2);
      w = (w & 0x000000000FFFFFFFULL) | ((w & 0x0FFFFFFF00000000ULL) >> 4);
      std::memcpy(dst + out, &w, 7);
      src += 8;
      out += 7;
    }
  }
  unsigned acc = 0;
  int bits = 0;
  while (out < n) {
    acc |= unsigned(*src++ & 0x7F) << bits;
    bits += 7;
    if (bits >= 8) {
      dst[out++] = std::uint8_t(acc & 0xFF);
      acc >>= 8;
      bits -= 8;
    }
  }
  // A payload byte that only partly fills the last data byte is consumed too.
  (void)acc;
}

std::uint8_t GetValeur(const std::uint8_t* record, std::uint8_t byte, std::uint8_t bit,
                       std::uint8_t width) {
  unsigned v = unsigned(record[byte]) >> bit;
  if (bit + width > 8) v |= unsigned(record[byte + 1]) << (8 - bit);
  return std::uint8_t(v & ((1u << width) - 1));
}

void SetValeur(std::uint8_t* record, std::uint8_t byte, std::uint8_t bit, std::uint8_t width,
               std::uint8_t value) {
  const unsigned mask = (1u << width) - 1;
  const unsigned v = value & mask;
  const unsigned wide = (unsigned(record[byte]) | (bit + width > 8 ? unsigned(record[byte + 1]) << 8 : 0u));
  const unsigned updated = (wide & ~(mask << bit)) | (v << bit);
  record[byte] = std::uint8_t(updated & 0xFF);
  if (bit + width > 8) record[byte + 1] = std::uint8_t(updated >> 8);
}

long CheckData(long value, long min, long max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

namespace {

// Character i of a name starting at bit s sits at absolute bit s + 7i.
void ReadName(const std::uint8_t* record, unsigned start, char* out) {
  for (int i = 0; i < kNameLength; ++i) {
    const unsigned k = start + 7u * unsigned(i);
    out[i] = char(GetValeur(record, std::uint8_t(k / 8), std::uint8_t(k % 8), 7) + 32);
  }
  out[kNameLength] = 0;
  for (int i = kNameLength - 1; i >= 0 && out[i] == ' '; --i) out[i] = 0;
}

void WriteName(std::uint8_t* record, unsigned start, const char* name) {
  bool ended = false;
  for (int i = 0; i < kNameLength; ++i) {
    if (!ended && name[i] == 0) ended = true;
    const std::uint8_t stored = ended ? 0 : std::uint8_t((std::uint8_t(name[i]) - 32) & 0x7F);
    const unsigned k = start + 7u * unsigned(i);
    SetValeur(record, std::uint8_t(k / 8), std::uint8_t(k % 8), 7, stored);
  }
}

}  // namespace

void LireNomProgram(const std::uint8_t* r, char* out) { ReadName(r, kProgramNameBit, out); }
void LireNomEffect(const std::uint8_t* r, char* out) { ReadName(r, kEffectNameBit, out); }
void LireNomMix(const std::uint8_t* r, char* out) { ReadName(r, kMixNameBit, out); }
void EcrireNomProgram(std::uint8_t* r, const char* n) { WriteName(r, kProgramNameBit, n); }
void EcrireNomEffect(std::uint8_t* r, const char* n) { WriteName(r, kEffectNameBit, n); }
void EcrireNomMix(std::uint8_t* r, const char* n) { WriteName(r, kMixNameBit, n); }

}  // namespace qs
