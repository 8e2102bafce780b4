/*
 * Range texts typed by the user are parsed into slot marks, and each text is checked for its
 * return value, the exact slots marked and the alert raised. The selection starts fully marked, so
 * slots left over from an earlier call would show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "transfer/core/GetBank.h"

namespace {

struct Case {
  const char* text;
  // Counts marks made, not distinct slots: "0-99;50-60" gives 100 + 11 = 111 though only 100 slots
  // are set. A stray letter gives -1, but spans finished before it stay marked.
  int count;
  std::vector<std::pair<int, int>> marked;  // inclusive spans, all others clear
  bool alert;
};

// Expands the spans into one flag per slot, so a wrongly marked slot fails the comparison as a
// missing one does.
std::vector<bool> Expected(const Case& c) {
  std::vector<bool> v(qs::kBankSlots, false);
  for (auto [a, b] : c.marked)
    for (int s = a; s <= b; ++s) v[s] = true;
  return v;
}

TEST(GetBank, RangeTexts) {
  const Case cases[] = {
      {"0-127", 128, {{0, 127}}, false},
      {"1-45;48-", 125, {{1, 45}, {48, 127}}, false},
      {"5", 1, {{5, 5}}, false},
      {"3;3", 2, {{3, 3}}, false},
      {" 7 - 9 ", 3, {{7, 9}}, false},
      {"200", 1, {{127, 127}}, false},
      {"100-200", 28, {{100, 127}}, false},
      {"", 0, {}, false},
      {";;", 0, {}, false},
      {"1-4x", -1, {}, true},
      {"1;2x", -1, {{1, 1}}, true},
      {"45-1", 0, {}, false},
      {"45-1;3", 1, {{3, 3}}, false},
      {"-5", 1, {{5, 5}}, false},
      {"0-99;50-60", 111, {{0, 99}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    qs::SlotSelection sel;
    sel.fill(true);  // cleared by every call
    std::vector<std::string> alerts;
    int n = qs::GetBank(sel, c.text, [&](const std::string& t) { alerts.push_back(t); });
    EXPECT_EQ(n, c.count);
    EXPECT_EQ(std::vector<bool>(sel.begin(), sel.end()), Expected(c));
    if (c.alert) {
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(alerts[0],
                "Try this 1-45;48-.\nTo download bank 1 through 45 and bank 48 to the last bank");
    } else {
      EXPECT_TRUE(alerts.empty());
    }
  }
}

TEST(GetBank, CountSelectedStopsAtLimit) {
  qs::SlotSelection sel;
  // No alert function is passed, as this text is well formed; 90 to 127 makes 38 slots.
  ASSERT_EQ(qs::GetBank(sel, "90-127", {}), 38);
  EXPECT_EQ(qs::CountSelected(sel, 100), 10);  // mixes end at slot 99
  EXPECT_EQ(qs::CountSelected(sel), 38);
}

}  // namespace
