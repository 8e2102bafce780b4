/*
 * Turns range text into slot flags in two ways. GetBank is lenient: it walks the characters once
 * through RangeReader, holds large numbers at the last slot and sets flags as it goes.
 * ParseSlotRange is strict: it collects marks in a local copy and hands them over only when the
 * whole text is good. RangeRefusal wraps the strict reading's reason in a full message.
 */
#include "transfer/core/GetBank.h"

#include <algorithm>
#include <string>

namespace qs {

namespace {

constexpr int kLastSlot = kBankSlots - 1;

// Lies outside the slot numbers, so that "no number yet" differs from slot 0.
constexpr int kNone = -1;

struct RangeReader {
  SlotSelection& selection;
  int current = kNone;
  int start = kNone;
  int count = 0;

  void Mark(int from, int to) {
    for (int s = from; s <= to; ++s) {
      selection[s] = true;
      ++count;
    }
  }

  // With "1-45;48-", the first element has start 1 and current 45 and marks 45 slots; the second
  // has start 48 and no current, so it marks 48 to 127. An empty element marks nothing.
  void CloseElement() {
    if (start == kNone) {
      if (current != kNone) Mark(current, current);
    } else if (current != kNone) {
      Mark(start, current);  // nothing when reversed
    } else {
      Mark(start, kLastSlot);
    }
    start = current = kNone;
  }
};

}  // namespace

int GetBank(SlotSelection& selection, std::string_view text, const AlertCallback& alert) {
  selection.fill(false);
  RangeReader r{selection};
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      int v = (r.current == kNone ? 0 : r.current) * 10 + (c - '0');
      // Holding the value after each digit also keeps a long run of digits from overflowing: "200"
      // goes 2, 20, 127.
      r.current = v > kLastSlot ? kLastSlot : v;
    } else if (c == '-') {
      // A second dash moves the start on, so "1-2-3" marks only 2 and 3, and "-5" marks just slot
      // 5.
      r.start = r.current;
      r.current = kNone;
    } else if (c == ';') {
      r.CloseElement();
    } else if (c == ' ' || c == '\t') {
      continue;
    } else {
      if (alert) alert(kRangeSyntaxText);
      return -1;
    }
  }
  r.CloseElement();
  return r.count;
}

bool ParseSlotRange(std::string_view text, int last, SlotSelection* selection, std::string* why) {
  last = std::clamp(last, 0, kLastSlot);
  SlotSelection marks{};
  int marked = 0;
  std::size_t i = 0;
  auto fail = [&](const std::string& what) {
    if (why) *why = what;
    return false;
  };
  auto blanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  auto digit = [&] { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  // A number at i: 1 when read into *n, 0 when there is none, -1 when above last.
  auto number = [&](int* n) {
    blanks();
    if (!digit()) return 0;
    long v = 0;
    while (digit()) {
      v = v * 10 + (text[i++] - '0');
      // Stopping at the first excess keeps v small however many digits follow.
      if (v > last) return -1;
    }
    *n = int(v);
    return 1;
  };
  const std::string outOfRange = "slot numbers go from 0 to " + std::to_string(last);
  for (;;) {
    blanks();
    if (i >= text.size()) break;
    if (text[i] == ';') {
      ++i;
      continue;
    }
    int from = 0, to = 0;
    const int first = number(&from);
    if (first < 0) return fail(outOfRange);
    if (first == 0) return fail("a slot number is missing");
    to = from;
    blanks();
    if (i < text.size() && text[i] == '-') {
      ++i;
      const int second = number(&to);
      if (second < 0) return fail(outOfRange);
      if (second == 0) to = last;
      if (to < from) return fail("the range runs backwards");
      blanks();
    }
    if (i < text.size() && text[i] != ';')
      return fail(std::string("unexpected '") + text[i] + "'");
    for (int s = from; s <= to; ++s) marks[std::size_t(s)] = true;
    // Overlapping ranges count twice here, which is harmless because only zero matters below.
    marked += to - from + 1;
  }
  if (marked == 0) return fail("no slot is named");
  *selection = marks;
  return true;
}

std::string RangeRefusal(const char* what, std::string_view range, int last) {
  SlotSelection s;
  std::string why;
  if (ParseSlotRange(range, last, &s, &why)) return {};
  return std::string("bad ") + what + " range \"" + std::string(range) + "\": " + why +
         ". Give slots from 0 to " + std::to_string(last) +
         " as N, N-M or N- (N to the last), separated by ;\n" + kRangeSyntaxText;
}

int CountSelected(const SlotSelection& selection, int limit) {
  int n = 0;
  for (int s = 0; s < limit && s < kBankSlots; ++s) n += selection[s] ? 1 : 0;
  return n;
}

}  // namespace qs
