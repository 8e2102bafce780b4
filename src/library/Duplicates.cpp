#include "library/Duplicates.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "data/Codec.h"
#include "data/Constante.h"

// Records are compared in place, through a mask of the bits that count (every bit, or
// every bit but the name's), with a hash of the masked bytes: no copy of a record is
// made, so that a list of ten thousand items is searched about as fast as a hash set
// of ready keys is filled.

namespace {

// The bits of a record of size N that are not its name: where the name writer leaves
// what the record held, the bit follows a record of zeros and one of ones apart.
template <std::size_t N>
struct Mask {
  std::array<std::uint8_t, N> bits;
  template <class WriteName>
  explicit Mask(WriteName write) {
    std::array<std::uint8_t, N> zeros{}, ones;
    ones.fill(0xFF);
    write(zeros.data(), "");
    write(ones.data(), "");
    for (std::size_t i = 0; i < N; ++i) bits[i] = std::uint8_t(zeros[i] ^ ones[i]);
  }
  Mask() { bits.fill(0xFF); }
};

std::uint64_t Word(const std::uint8_t* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t w) {
  w *= 0x87c37b91114253d5ULL;
  w = std::rotl(w, 31);
  w *= 0x4cf5ad432745937fULL;
  h ^= w;
  return std::rotl(h, 27) * 5 + 0x52dce729;
}

template <std::size_t N>
std::uint64_t Hash(std::uint64_t h, const std::uint8_t* r, const Mask<N>& m) {
  std::size_t i = 0;
  for (; i + 8 <= N; i += 8) h = Mix(h, Word(r + i) & Word(m.bits.data() + i));
  std::uint64_t tail = 0;
  for (; i < N; ++i) tail = (tail << 8) | std::uint8_t(r[i] & m.bits[i]);
  return Mix(h, tail);
}

template <std::size_t N>
bool Equal(const std::uint8_t* a, const std::uint8_t* b, const Mask<N>& m) {
  std::size_t i = 0;
  for (; i + 8 <= N; i += 8)
    if ((Word(a + i) ^ Word(b + i)) & Word(m.bits.data() + i)) return false;
  for (; i < N; ++i)
    if ((a[i] ^ b[i]) & m.bits[i]) return false;
  return true;
}

// The later rows of count whose records an earlier row has: hash(row) and
// equal(row, row) describe the records. Open addressing over the hashes.
template <class HashOf, class EqualRows>
Duplicates Later(int count, HashOf hash, EqualRows equal) {
  Duplicates out;
  std::size_t size = 16;
  while (size < std::size_t(count) * 2) size *= 2;
  struct Slot {
    std::uint64_t hash;
    int row = -1;
  };
  std::vector<Slot> table(size);
  for (int row = 0; row < count; ++row) {
    const std::uint64_t h = hash(row);
    for (std::size_t i = std::size_t(h) & (size - 1);; i = (i + 1) & (size - 1)) {
      Slot& s = table[i];
      if (s.row < 0) {
        s = {h, row};
        break;
      }
      if (s.hash == h && equal(s.row, row)) {
        out.rows.push_back(row);
        out.firsts.push_back(s.row);
        break;
      }
    }
  }
  return out;
}

const Mask<qs::kProgramSize>& ProgramMask(bool withNames) {
  static const Mask<qs::kProgramSize> all, nameless([](std::uint8_t* r, const char* n) { qs::EcrireNomProgram(r, n); });
  return withNames ? all : nameless;
}

const Mask<qs::kEffectSize>& EffectMask(bool withNames) {
  static const Mask<qs::kEffectSize> all, nameless([](std::uint8_t* r, const char* n) { qs::EcrireNomEffect(r, n); });
  return withNames ? all : nameless;
}

const Mask<qs::kMixSize>& MixMask(bool withNames) {
  static const Mask<qs::kMixSize> all, nameless([](std::uint8_t* r, const char* n) { qs::EcrireNomMix(r, n); });
  return withNames ? all : nameless;
}

}  // namespace

Duplicates DuplicatePrograms(const LibraryList<MyProgramItem>& list, bool withNames) {
  const auto& pm = ProgramMask(withNames);
  const auto& em = EffectMask(withNames);
  return Later(
      list.Count(),
      [&](int row) {
        const MyProgramItem* item = list.at(row);
        const std::uint8_t* p = item->GetProgram();
        const std::uint8_t* e = item->GetEffect();
        std::uint64_t h = (p ? 1 : 0) | (e ? 2 : 0);
        if (p) h = Hash(h, p, pm);
        if (e) h = Hash(h, e, em);
        return h;
      },
      [&](int a, int b) {
        const MyProgramItem* x = list.at(a);
        const MyProgramItem* y = list.at(b);
        const std::uint8_t *xp = x->GetProgram(), *yp = y->GetProgram();
        const std::uint8_t *xe = x->GetEffect(), *ye = y->GetEffect();
        if (!xp != !yp || !xe != !ye) return false;
        return (!xp || Equal(xp, yp, pm)) && (!xe || Equal(xe, ye, em));
      });
}

Duplicates DuplicateMixes(const LibraryList<MyMixItem>& list, bool withNames) {
  const auto& m = MixMask(withNames);
  return Later(
      list.Count(), [&](int row) { return Hash(0, list.at(row)->GetMix(), m); },
      [&](int a, int b) { return Equal(list.at(a)->GetMix(), list.at(b)->GetMix(), m); });
}

Duplicates DuplicateGlobals(const LibraryList<MyGlobalItem>& list) {
  static const Mask<qs::kGlobalSize> all;
  return Later(
      list.Count(), [&](int row) { return Hash(0, list.at(row)->GetGlobal(), all); },
      [&](int a, int b) { return Equal(list.at(a)->GetGlobal(), list.at(b)->GetGlobal(), all); });
}
