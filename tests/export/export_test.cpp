// The exports' logic without files or programs: what a song set-up holds and how it
// is spaced, the MIDNAM banks, the patch sheet's rows and the CSV and PDF text.
#include <gtest/gtest.h>

#include <algorithm>

#include "export/ExportText.h"
#include "export/Midnam.h"
#include "export/PatchSheet.h"
#include "export/PdfDocument.h"
#include "export/SongSetUp.h"
#include "export/ExportFixture.h"

using namespace exportfixture;

namespace qs {
namespace {

// Calls the export functions directly and checks what they return in memory. A song set-up goes
// from the bank's contents through PlanSongSetUp, which fixes the messages and their order, to
// ScheduleSetUp, which gives them ticks; Summary cuts messages down to opcode and number so that
// the order can be compared. The MIDNAM and patch sheet tests take the same contents together with
// name lists. Contents() holds pointers into the Bank it came from, so each Bank must outlive
// their use.
struct Sent {
  int opcode;
  int number;
};
std::vector<Sent> Summary(const SongSetUp& s) {
  std::vector<Sent> out;
  for (const SysExMessage& m : s.messages) out.push_back({m[kOpcodeIndex], m[kNumberIndex]});
  return out;
}

TEST(SongSetUp, ModeThenUsedProgramsWithEffectsThenMixesThenTheEditBuffer) {
  const Bank bank;
  SongSetUp s;
  std::string why;
  // Mixes go out in the order chosen, 1 then 0, but programs by number: 1 comes before 3 though
  // both mixes name 3 first. Program 3 is used by both and sent once.
  ASSERT_TRUE(PlanSongSetUp(bank.Contents(), {1, 0}, &s, &why)) << why;
  const std::vector<std::pair<int, int>> expected = {
      {kOpModeSelect, 1},  {kOpProgramDump, 1}, {kOpEffectDump, 1}, {kOpProgramDump, 3},
      {kOpEffectDump, 3},  {kOpMixDump, 1},     {kOpMixDump, 0},    {kOpMixDump, kMixEditBuffer}};
  const auto got = Summary(s);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].opcode, expected[i].first) << i;
    EXPECT_EQ(got[i].number, expected[i].second) << i;
  }
  // The disabled channel's program 6 is not sent; program 20 is not in the bank.
  EXPECT_EQ(s.programs, (std::vector<int>{1, 3}));
  EXPECT_EQ(s.missingPrograms, (std::vector<int>{20}));
  // The edit buffer gets the first mix chosen, byte for byte as its slot dump.
  EXPECT_TRUE(std::equal(s.messages.back().begin() + kPayloadIndex, s.messages.back().end(),
                         s.messages[5].begin() + kPayloadIndex));
  EXPECT_EQ(s.messages.front(), (SysExMessage{0xF0, 0, 0, 0x0E, 0x0E, 0x0D, 0x01, 0xF7}));
}

TEST(SongSetUp, AProgramWithoutItsEffectSendsTheProgramAlone) {
  Bank bank;
  // Program 5 is the fixture's one program without an effect, which Contents() passes as a null
  // pointer.
  bank.mixes[0] = Mix("Five", {{1, 0, 5}});
  SongSetUp s;
  std::string why;
  ASSERT_TRUE(PlanSongSetUp(bank.Contents(), {0}, &s, &why));
  // Mode select, program, mix and edit buffer: no effect dump takes a place between program and
  // mix.
  ASSERT_EQ(s.messages.size(), 4u);
  EXPECT_EQ(s.messages[1][kOpcodeIndex], kOpProgramDump);
  EXPECT_EQ(s.messages[2][kOpcodeIndex], kOpMixDump);
}

TEST(SongSetUp, RefusesMixesTheFirstBankDoesNotHold) {
  const Bank bank;
  SongSetUp s;
  std::string why;
  // No mix at all, the number just past the last one, a good number beside a bad one, and a
  // negative. One bad number refuses the whole choice.
  for (const std::vector<int>& mixes : {std::vector<int>{}, {3}, {0, 100}, {-1}}) {
    EXPECT_FALSE(PlanSongSetUp(bank.Contents(), mixes, &s, &why));
    EXPECT_FALSE(why.empty());
  }
}

TEST(SongSetUp, EachMessageWaitsForTheOneBeforeToCrossTheWireAndTheMargin) {
  const Bank bank;
  SongSetUp s;
  std::string why;
  ASSERT_TRUE(PlanSongSetUp(bank.Contents(), {0, 1, 2}, &s, &why));
  // The length of a tick depends on the tempo, so the rounding is tried with long ticks at 40 bpm
  // and short ones at 999.
  for (const double bpm : {40.0, 120.0, 999.0}) {
    SetUpTiming timing;
    timing.file.bpm = bpm;
    std::int64_t end = 0;
    const auto timed = ScheduleSetUp(s, timing, &end);
    ASSERT_EQ(timed.size(), s.messages.size());
    EXPECT_EQ(timed.front().tick, 0);
    for (std::size_t i = 0; i < timed.size(); ++i) {
      const std::int64_t next = i + 1 < timed.size() ? timed[i + 1].tick : end;
      const double gap = timing.file.MicrosOf(next - timed[i].tick);
      // In microseconds: the 8-byte mode select needs 8 * 10 * 1e6 / 31250 = 2560, plus the
      // margin.
      const double needed = double(timed[i].bytes.size()) * 10 * 1e6 / 31250 + timing.marginMicros;
      EXPECT_GE(gap, needed) << bpm << " bpm, message " << i;
      // Gaps are whole ticks, so the wait is rounded up: never too short, and longer by less than
      // a tick. The added 1 allows for rounding in the conversion.
      EXPECT_LT(gap, needed + timing.file.MicrosOf(1) + 1) << "no more than a tick late";
    }
  }
}

TEST(Midnam, UserBankFromTheLibraryThenTheListsBanksByTheirPlace) {
  const Bank bank;
  // The list has a User section of its own, whose name must give way to the bank's programs.
  // Preset 2 is the third section, so its bank select is 2.
  const BankList list = ParseBankList("[User]\nNot This\n[Preset 1]\nGrand\n[Preset 2]\nA&B <1>\n");
  const auto banks = QsBanks(bank.Contents(), list);
  ASSERT_EQ(banks.size(), 3u);
  EXPECT_EQ(banks[0].bankSelect, 0);
  EXPECT_EQ(banks[0].names.size(), 8u);
  EXPECT_EQ(banks[0].names[3], "DarkClascl");
  EXPECT_EQ(banks[2].name, "Preset 2");
  EXPECT_EQ(banks[2].bankSelect, 2);
  const std::string xml = WriteMidnam(banks);
  EXPECT_NE(xml.find("Name=\"A&amp;B &lt;1&gt;\""), std::string::npos);
}

TEST(PatchSheet, RowsTellKindSoundsSamplesEffectAndTheChannelsPrograms) {
  const Bank bank;
  SheetLists lists;
  // The sixth name stands at index 5, the preset that channel 3 of mix 0 plays.
  lists.programs = ParseBankList("[User]\n[Preset 1]\nP0\nP1\nP2\nP3\nP4\nGrand Pno\n");
  lists.keyboardSamples = ParseBankList("[Piano]\nGrand\nBright\n[Organ]\nB3\nB3 Perc\n");
  lists.drumSamples = ParseBankList("[Kick]\nKick 1\nKick 2\n");
  const PatchSheet sheet = MakePatchSheet(bank.Contents(), lists);
  ASSERT_EQ(sheet.programs.size(), 8u);
  EXPECT_EQ(sheet.banks, 1);
  const ProgramRow& p1 = sheet.programs[1];  // group 1, sample 2
  EXPECT_EQ(p1.name, "Rave Knave");
  EXPECT_EQ(p1.kind, "Keyboard");
  EXPECT_EQ(p1.sounds, "1");
  // The leading 1 is the sound. Group 1 is the second list section, Organ, while samples count
  // from 1, so sample 2 is its second name.
  EXPECT_EQ(p1.samples, "1 B3 Perc");
  EXPECT_EQ(p1.effect, kEffectConfigurationNames[1]);
  const ProgramRow& p3 = sheet.programs[3];
  EXPECT_EQ(p3.kind, "Keyboard + drum");
  EXPECT_EQ(p3.sounds, "1 2");
  // Piano lists two samples, so sample 4 has no name and is told by its numbers.
  EXPECT_EQ(p3.samples, "1 group 0 sample 4; 2 drums: Kick 1, Kick 2");
  EXPECT_EQ(sheet.programs[5].effect, "");
  ASSERT_EQ(sheet.mixes.size(), 3u);
  // Channel 4 of this mix is disabled, so it gets no entry.
  EXPECT_EQ(sheet.mixes[0].channels,
            (std::vector<std::string>{"1 DarkClascl (User 3)", "2 Rave Knave (User 1)",
                                      "3 Grand Pno (Preset 1 5)"}));
  EXPECT_EQ(sheet.mixes[1].channels[1], "10 (empty) (User 20)");
  EXPECT_EQ(sheet.mixes[2].channels[1], "2 Bank 4 127");  // the list has no bank 4
}

TEST(PatchSheet, CsvQuotesWhatNeedsIt) {
  PatchSheet sheet;
  sheet.banks = 1;
  sheet.mixes.push_back(MixRow{0, 7, "Say \"Hi\"", "Channel 1", {"1 A, B", "2 C"}});
  const std::string csv = WriteSheetCsv(sheet);
  // Fields with a quote or comma are quoted and inner quotes doubled; "Channel 1" needs neither.
  // Bank index 0 is written as 1.
  EXPECT_NE(csv.find("1,Mix,7,\"Say \"\"Hi\"\"\",,,,Channel 1,\"1 A, B; 2 C\"\r\n"),
            std::string::npos);
}

TEST(Pdf, TextIsWinAnsiAndMeasuredWithHelveticasWidths) {
  // A character that WinAnsi lacks becomes one question mark, however many UTF-8 bytes it had.
  EXPECT_EQ(Utf8ToWinAnsi("Caf\xC3\xA9 \xE2\x80\x93 \xE4\xB8\x80"), "Caf\xE9 \x96 ?");
  // Helvetica's W is 944 and its i 222 thousandths of the font size.
  EXPECT_DOUBLE_EQ(PdfTextWidth(PdfFont::Regular, 10, "Wi"), 9.44 + 2.22);
  EXPECT_GT(PdfTextWidth(PdfFont::Bold, 10, "Wi"), PdfTextWidth(PdfFont::Regular, 10, "Wi"));
  PdfDocument pdf(595, 842);
  pdf.Text(10, 10, PdfFont::Regular, 9, "a (b) \\ \xE9");
  const auto bytes = pdf.Finish("t");
  const std::string file(bytes.begin(), bytes.end());
  // Parentheses delimit a PDF string and the backslash escapes, so all three are escaped; 0xE9 is
  // octal 351.
  EXPECT_NE(file.find("(a \\(b\\) \\\\ \\351) Tj"), std::string::npos);
  // Every object the cross-reference table names begins where it says.
  const std::size_t xref = std::stoul(file.substr(file.rfind("startxref") + 10));
  std::size_t at = file.find('\n', file.find('\n', xref) + 1) + 1;  // after "0 N"
  at = file.find('\n', at) + 1;                                    // after object 0
  // Each table entry is exactly 20 bytes and starts with a ten-digit offset; the word "trailer"
  // ends the walk.
  for (int n = 1; file.compare(at, 4, "trai") != 0; ++n, at += 20) {
    const std::size_t offset = std::stoul(file.substr(at, 10));
    EXPECT_EQ(file.compare(offset, std::to_string(n).size() + 6, std::to_string(n) + " 0 obj"), 0)
        << n;
  }
}

}  // namespace
}  // namespace qs
