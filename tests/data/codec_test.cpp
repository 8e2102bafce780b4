/*
 * Checks the codec that packs 8-bit record data into 7-bit bytes and back, and the bit fields and
 * names stored inside records. Expected bytes are written out by hand, or compared with a mask
 * computed in the test. Buffers are filled with a known pattern and often carry a spare byte past
 * the end, so a write outside the target shows as a changed guard value.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/Codec.h"
#include "data/Constante.h"

using namespace qs;

TEST(Codec, WorkedPackingExample) {
  const std::uint8_t data[8] = {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0xFF};
  // Bits go out lowest first. 0x41 gives 0x41 with carry 0; 0x42 shifted left by one gives 0x04
  // and carries its top bit; 0x43 shifted by two plus that carry gives 0x0D. Seven data bytes fill
  // eight payload bytes, so 0xFF starts a new group as 0x7F, 0x01.
  const std::uint8_t want[10] = {0x41, 0x04, 0x0D, 0x22, 0x54, 0x48, 0x51, 0x23, 0x7F, 0x01};
  std::uint8_t out[12];
  std::memset(out, 0xAA, sizeof out);
  QSDataToSysEx(data, out, 8);
  EXPECT_EQ(0, std::memcmp(out, want, 10));
  // 64 bits need ten 7-bit bytes, so index 10 is the first byte that must keep its fill.
  EXPECT_EQ(0xAA, out[10]) << "packing wrote past ceil(8n/7) bytes";
}

TEST(Codec, PackedSizesOfTheFourRecords) {
  struct Case { std::size_t n, packed; } cases[] = {
      {350, 400}, {65, 75}, {138, 158}, {20, 23}, {7, 8}, {1, 2}, {14, 16}, {8, 10}};
  for (auto c : cases) {
    EXPECT_EQ(c.packed, PackedSize(c.n)) << c.n;
    // All-ones data makes a payload byte that keeps its bit 7 visible, which zeros would hide.
    std::vector<std::uint8_t> data(c.n, 0xFF), out(c.packed + 4, 0xAA);
    QSDataToSysEx(data.data(), out.data(), c.n);
    for (std::size_t i = 0; i < c.packed; ++i) EXPECT_LT(out[i], 0x80) << c.n << " @" << i;
    EXPECT_EQ(0xAA, out[c.packed]) << c.n;
  }
  // One data byte: the second payload byte holds its bit 7.
  std::uint8_t one = 0x80, out[2];
  QSDataToSysEx(&one, out, 1);
  EXPECT_EQ(0x00, out[0]);
  EXPECT_EQ(0x01, out[1]);
}

TEST(Codec, RoundTripEveryLength) {
  // The fixed seed makes a failing length reproducible.
  std::mt19937 rng(1234);
  for (std::size_t n = 1; n <= 400; ++n) {
    for (int pattern = 0; pattern < 4; ++pattern) {
      std::vector<std::uint8_t> data(n);
      for (auto& b : data)
        b = pattern == 0 ? std::uint8_t(rng()) : pattern == 1 ? 0xFF : pattern == 2 ? 0x00 : 0x80;
      std::vector<std::uint8_t> payload(PackedSize(n) + 1, 0x7F);
      QSDataToSysEx(data.data(), payload.data(), n);
      // Unpacking must not read past the packed payload: poison the byte after it.
      payload[PackedSize(n)] = 0xFF;
      std::vector<std::uint8_t> back(n + 1, 0x5A);
      // The length counts unpacked bytes, not payload bytes.
      SysExToQSData(payload.data(), back.data(), n);
      ASSERT_EQ(0, std::memcmp(back.data(), data.data(), n)) << "n=" << n;
      ASSERT_EQ(0x5A, back[n]) << "unpacking wrote past n bytes, n=" << n;
    }
  }
}

TEST(Codec, FieldReadAndWrite) {
  std::uint8_t r[6];
  std::memset(r, 0xFF, sizeof r);
  // 10 is 01010 in binary: its low three bits, 010, land in bits 5 to 7 of byte 3 (0x5F), the
  // upper two, 01, in bits 0 and 1 of byte 4 (0xFD).
  SetValeur(r, 3, 5, 5, 10);
  EXPECT_EQ(0x5F, r[3]);
  EXPECT_EQ(0xFD, r[4]);
  EXPECT_EQ(10, GetValeur(r, 3, 5, 5));
  EXPECT_EQ(0xFF, r[2]);
  EXPECT_EQ(0xFF, r[5]);
}

TEST(Codec, FieldsLeaveEveryOtherBitAlone) {
  // Every (bit, width) over two bytes, written with all-ones and all-zero neighbours.
  for (int bit = 0; bit < 8; ++bit)
    for (int width = 1; width <= 8; ++width)
      for (std::uint8_t fill : {std::uint8_t(0x00), std::uint8_t(0xFF)})
        for (unsigned value : {0u, 0xFFu, 0x5Au, 0x1FFu}) {
          std::uint8_t r[4] = {fill, fill, fill, fill};
          SetValeur(r, 1, std::uint8_t(bit), std::uint8_t(width), std::uint8_t(value));
          // The widest case, bit 7 with width 8, gives 0x7F80, so two bytes hold every
          // combination.
          const unsigned mask = ((1u << width) - 1) << bit;
          const unsigned wide = r[1] | (unsigned(r[2]) << 8);
          const unsigned fillWide = fill | (unsigned(fill) << 8);
          EXPECT_EQ(fillWide & ~mask, wide & ~mask) << bit << "," << width;
          // A value too wide for its field loses its upper bits: 0x5A written with width 3 reads
          // back as 2.
          EXPECT_EQ((value & ((1u << width) - 1)),
                    GetValeur(r, 1, std::uint8_t(bit), std::uint8_t(width)));
          EXPECT_EQ(fill, r[0]);
          EXPECT_EQ(fill, r[3]);
        }
}

TEST(Codec, FieldWithinOneByteIgnoresTheNextByte) {
  // Last byte of a record: the byte after it is never touched (ASan would catch a read).
  std::vector<std::uint8_t> rec(20, 0);
  rec[19] = 0xB4;
  // The block is exactly one record long, so index 19 is the last byte of the allocation.
  std::uint8_t* heap = new std::uint8_t[20];
  std::memcpy(heap, rec.data(), 20);
  EXPECT_EQ(0xB4, GetValeur(heap, 19, 0, 8));
  // 0xB4 shifted right by two is 0x2D.
  EXPECT_EQ(0x2D, GetValeur(heap, 19, 2, 6));
  SetValeur(heap, 19, 4, 4, 0x3);
  EXPECT_EQ(0x34, heap[19]);
  delete[] heap;
}

TEST(Codec, CheckData) {
  EXPECT_EQ(3, CheckData(5, 0, 3));
  EXPECT_EQ(0, CheckData(-1, 0, 3));
  EXPECT_EQ(2, CheckData(2, 0, 3));
}

TEST(Codec, NameAB) {
  std::uint8_t e[kEffectSize] = {};
  EcrireNomEffect(e, "AB");
  // Characters are stored as code minus 32 in seven bits. 'A' is 33 (0x21); 'B' is 34, whose low
  // bit, 0, takes bit 7 of byte 0 and whose remaining bits give 0x11 in byte 1.
  EXPECT_EQ(0x21, e[0]);
  EXPECT_EQ(0x11, e[1]);
  // The unused characters are spaces, stored as 0; ten characters take 70 bits and so end in byte
  // 8.
  for (int i = 2; i <= 8; ++i) EXPECT_EQ(0, e[i]) << i;
  char out[11];
  LireNomEffect(e, out);
  EXPECT_STREQ("AB", out);
}

struct NameKind {
  const char* label;
  std::size_t size;
  unsigned startBit;
  void (*write)(std::uint8_t*, const char*);
  void (*read)(const std::uint8_t*, char*);
};

TEST(Codec, NamesInEveryRecordKind) {
  const NameKind kinds[] = {
      {"program", kProgramSize, kProgramNameBit, EcrireNomProgram, LireNomProgram},
      {"effect", kEffectSize, kEffectNameBit, EcrireNomEffect, LireNomEffect},
      {"mix", kMixSize, kMixNameBit, EcrireNomMix, LireNomMix},
  };
  struct Case { const char* in; const char* out; } cases[] = {
      {"PureStereo", "PureStereo"}, {"PureStereoX", "PureStereo"}, {"Pad  ", "Pad"},
      {"", ""}, {"a~ !", "a~ !"}, {"          ", ""}};
  for (const auto& k : kinds) {
    for (const auto& c : cases) {
      std::vector<std::uint8_t> r(k.size, 0xFF);
      k.write(r.data(), c.in);
      char out[11];
      k.read(r.data(), out);
      EXPECT_STREQ(c.out, out) << k.label << " '" << c.in << "'";
      // Bits outside the name keep their value.
      for (unsigned b = 0; b < k.size * 8; ++b) {
        // Skips the 70 bits of the name's ten characters.
        if (b >= k.startBit && b < k.startBit + 70) continue;
        ASSERT_TRUE((r[b / 8] >> (b % 8)) & 1) << k.label << " bit " << b;
      }
    }
    // All-zero bits are ten spaces, which reading trims to an empty string.
    std::vector<std::uint8_t> zero(k.size, 0);
    char out[11];
    k.read(zero.data(), out);
    EXPECT_STREQ("", out) << k.label;
  }
}

TEST(Codec, NameCharacterPositions) {
  // Character 9 of a mix sits at (8, 4); of a program at (8, 7).
  std::uint8_t m[kMixSize] = {};
  EcrireNomMix(m, "         ~");
  EXPECT_EQ('~' - 32, GetValeur(m, 8, 4, 7));
  std::uint8_t p[kProgramSize] = {};
  EcrireNomProgram(p, "         ~");
  EXPECT_EQ('~' - 32, GetValeur(p, 8, 7, 7));
  // Character 9 begins 63 bits after the first, so a program's name starts at bit 8 and byte 0
  // stays clear.
  EXPECT_EQ(0, p[0]);
}
