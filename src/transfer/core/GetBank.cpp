#include "transfer/core/GetBank.h"

namespace qs {

namespace {

constexpr int kLastSlot = kBankSlots - 1;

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
      r.current = v > kLastSlot ? kLastSlot : v;
    } else if (c == '-') {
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

int CountSelected(const SlotSelection& selection, int limit) {
  int n = 0;
  for (int s = 0; s < limit && s < kBankSlots; ++s) n += selection[s] ? 1 : 0;
  return n;
}

}  // namespace qs
