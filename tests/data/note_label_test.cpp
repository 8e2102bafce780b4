/*
 * Checks that labels pad the note name to two characters and that octaves start at -2: 60 / 12 - 2
 * gives 3.
 */
#include <gtest/gtest.h>

#include "data/NoteLabel.h"

TEST(NoteLabel, Labels) {
  struct Case { int note; const char* label; } cases[] = {
      {0, "C (-2)"}, {10, "Bb(-2)"}, {11, "B (-2)"}, {12, "C (-1)"},
      {60, "C (3)"}, {61, "C#(3)"}, {127, "G (8)"}};
  for (auto c : cases) EXPECT_EQ(c.label, qs::NoteLabel(c.note)) << c.note;
}
