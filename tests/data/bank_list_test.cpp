/*
 * Checks how bank list text is split into named groups of entries, what becomes of odd lines, and
 * that a file that cannot be read gives an empty list.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/BankListFile.h"

using namespace qs;

TEST(BankList, GroupsEntriesAndSkippedLines) {
  const std::string text =
      "Stray\n"          // before the first group: dropped
      "[Preset 1]\n"
      "Grand Pno\n"
      "*comment\n"
      "\n"
      " indented\n"
      "Bright Pno\n"
      "[Card]\n"         // a placeholder group with no entries keeps its number
      "[Preset 2]\n"
      "Last";             // no final line feed
  const BankList l = ParseBankList(text);
  ASSERT_EQ(3u, l.groups.size());
  EXPECT_EQ("Preset 1", l.groups[0].name);
  EXPECT_EQ((std::vector<std::string>{"Grand Pno", "Bright Pno"}), l.groups[0].entries);
  EXPECT_EQ("Card", l.groups[1].name);
  EXPECT_TRUE(l.groups[1].entries.empty());
  EXPECT_EQ((std::vector<std::string>{"Last"}), l.groups[2].entries);
}

TEST(BankList, LongLinesAreCutAndNamesDropTheLastCharacter) {
  // The entry is cut to 99 characters and the other 51 are dropped, not kept as a second entry.
  const std::string longEntry(150, 'x');
  const BankList l = ParseBankList("[Bank]\n" + longEntry + "\n[NoBracket\n[\n");
  ASSERT_EQ(3u, l.groups.size());
  ASSERT_EQ(1u, l.groups[0].entries.size());
  EXPECT_EQ(99u, l.groups[0].entries[0].size());
  // The last character goes whether or not it is a bracket, and a lone "[" must give an empty
  // name.
  EXPECT_EQ("NoBracke", l.groups[1].name);
  EXPECT_EQ("", l.groups[2].name);
}

TEST(BankList, ShippedProgramBankAndMissingFile) {
  EXPECT_TRUE(ReadBankListFile("/nonexistent/QS_ProgramBank").empty());
  // The path is relative, so the test must run in the directory that holds the file.
  const BankList l = ReadBankListFile("QS_ProgramBank");  // copied beside the binaries
  ASSERT_FALSE(l.empty());
  EXPECT_EQ("User", l.groups[0].name);
  EXPECT_EQ("PureStereo", l.groups[0].entries[0]);
}
