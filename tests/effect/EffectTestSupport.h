#pragma once
// What the effect window tests share: fields by their absolute bit numbers (8 x byte +
// bit, least significant first), written out independently of the editor's tables;
// records to open; a fixture that opens the window and drives its controls as a user.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "controls/MenuField.h"
#include "controls/Pot.h"
#include "effect/EffectBlockView.h"
#include "effect/EffectWindow.h"

namespace effect_test {

using Record = std::array<std::uint8_t, 65>;

struct Bits {
  int first = 0, width = 0;
};
inline unsigned Get(const Record& r, Bits b) {
  unsigned v = 0;
  for (int i = 0; i < b.width; ++i) v |= unsigned((r[(b.first + i) / 8] >> ((b.first + i) % 8)) & 1) << i;
  return v;
}
inline void Put(Record& r, Bits b, unsigned v) {
  for (int i = 0; i < b.width; ++i) {
    const int pos = b.first + i;
    r[pos / 8] = std::uint8_t((r[pos / 8] & ~(1 << (pos % 8))) | (((v >> i) & 1) << (pos % 8)));
  }
}
inline bool Inside(int pos, std::initializer_list<Bits> fields) {
  for (Bits f : fields)
    if (pos >= f.first && pos < f.first + f.width) return true;
  return false;
}
// The bits that differ between two records.
inline std::vector<int> Changed(const Record& a, const Record& b) {
  std::vector<int> bits;
  for (int pos = 0; pos < 8 * 65; ++pos)
    if (((a[pos / 8] ^ b[pos / 8]) >> (pos % 8)) & 1) bits.push_back(pos);
  return bits;
}
inline bool Within(const std::vector<int>& bits, std::initializer_list<Bits> fields) {
  for (int pos : bits)
    if (!Inside(pos, fields)) return false;
  return true;
}
// The changed bits that lie outside the fields (empty when the edit kept to them).
inline std::vector<int> ChangedOutside(const Record& a, const Record& b, std::initializer_list<Bits> fields) {
  std::vector<int> out;
  for (int pos : Changed(a, b))
    if (!Inside(pos, fields)) out.push_back(pos);
  return out;
}

constexpr Bits kConfiguration{70, 4};

// Bits set everywhere, so that a write that spills shows; the configuration as given.
inline Record Pattern(int configuration) {
  Record r;
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = std::uint8_t(0x5A ^ (i * 37));
  Put(r, kConfiguration, unsigned(configuration));
  return r;
}
inline Record Zero(int configuration) {
  Record r{};
  Put(r, kConfiguration, unsigned(configuration));
  return r;
}

class EffectWindowFixture : public ::testing::Test {
 public:
  void TearDown() override { window.reset(); }
  // Opens a window on a copy of the record (closing the one open).
  void Open(const Record& initial) {
    window.reset();
    record = initial;
    window = std::make_unique<EffectWindow>(nullptr, record.data(), QPoint(100, 100), "Test");
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  EffectBlockView* Block(const QString& title) const {
    for (EffectBlockView* b : window->Blocks())
      if (b->Title() == title) return b;
    return nullptr;
  }
  static void Choose(MenuField* field, int index) { field->Menu()->actions().at(index)->trigger(); }
  // One drag: first past the left end, then dx pixels right (2 degrees a pixel), released there.
  static void DragFromMinimum(BPot* pot, int dx) {
    QTest::mousePress(pot, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseMove(pot, QPoint(8 - 200, 8));
    QTest::mouseMove(pot, QPoint(8 - 200 + dx, 8));
    QTest::mouseRelease(pot, Qt::LeftButton, {}, QPoint(8 - 200 + dx, 8));
  }

  Record record{};
  std::unique_ptr<EffectWindow> window;
};

}  // namespace effect_test
