// tonaric-cli run as a program: list, resave, names, show and diff, and its errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "data/Codec.h"
#include "library/core/BankFile.h"
#include "compare/RandomRecords.h"
#include "data/edit/RecordDiff.h"
#include "support/MixChannels.h"
#include "support/Records.h"
#include "support/ShellRun.h"
#include "library/core/OldMix.h"

using namespace fixture;

namespace {


using CliRun = Ran;

// Runs tonaric-cli as a separate process on bank files built in memory, and checks its exit
// status, its two output streams and the files it writes. Write and Read carry bytes between a
// test and its folder, and Cli builds the shell command; callers put paths in single quotes
// themselves. Some tests feed the file one command wrote to the next command, and others call the
// library's own reader, writer or diff here and require the program to give the same result.
class CliTest : public ShellTest {
 protected:
  CliTest() : ShellTest("tonaric-cli-test") {}
  void Write(const std::string& name, const Bytes& b) const {
    // The stream is a temporary, so it is closed and flushed at the end of this statement, before
    // any command reads the file.
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  std::string Read(const std::string& name) const {
    std::ifstream f(Path(name), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  CliRun Cli(const std::string& args) const { return Run(std::string("'") + TONARIC_CLI + "' " + args); }
};

// Two program items (one with an effect, one effect-only after a stray byte), two
// mixes, a global set, and an unknown message.
Bytes Library1() {
  // Effect 0 joins program 0 by its number. There is no program 1, so effect 1 becomes an item of
  // its own, which list marks /E where a program with its effect is marked PE.
  return Concat({ProgramDump(0, Program(1, "Piano")),
                 {0x42},
                 EffectDump(0, Effect(2, "x")),
                 EffectDump(1, Effect(3, "Echo")),
                 {0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x05, 0x01, 0xF7},
                 MixDump(0, Mix(4, "Split")),
                 MixDump(1, Mix(5, "Layer")),
                 GlobalDump(Global(6))});
}

}  // namespace

TEST_F(CliTest, ListPrintsTheWindowsTextsAndCounts) {
  Write("lib.syx", Library1());
  const CliRun r = Cli("list '" + Path("lib.syx") + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  // The stray byte before the first effect dump does not cost that dump.
  EXPECT_EQ(r.out, "PE Piano\n/E Echo\nSplit\nLayer\nGlobal 1\nProgram : 2\nMix : 2\nGlobal : 1\n");
  // A file without any QS record says so and fails, and resave writes nothing.
  Write("empty.syx", {});
  // Filled beforehand, so a resave that opened its output before finding the input empty would
  // show as a changed size.
  Write("out.syx", Library1());
  for (const std::string command : {"list", "resave", "names programs"}) {
    SCOPED_TRACE(command);
    const std::string out = command == "list" ? "" : " '" + Path("out.syx") + "'";
    const CliRun e = Cli(command + " '" + Path("empty.syx") + "'" + out);
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.out, "");
    EXPECT_EQ(e.err, "tonaric-cli: No QS records in " + Path("empty.syx") + "\n");
  }
  EXPECT_EQ(Read("out.syx").size(), Library1().size());
}

TEST_F(CliTest, ResaveOfAFileItWroteGivesTheSameBytes) {
  Bytes big;
  // Numbers are kept to 7 bits, so the dumps for 128 and 129 are numbered 0 and 1 again. A
  // repeated number starts a new item and does not replace the old one, so with the two items of
  // Library1 the file holds 132.
  for (int i = 0; i < 130; ++i)
    big = Concat({big, ProgramDump(std::uint8_t(i & 0x7F), Program(std::uint8_t(i), "P"))});
  Write("in.syx", Concat({Library1(), big}));
  ASSERT_EQ(Cli("resave '" + Path("in.syx") + "' '" + Path("once.syx") + "'").status, 0);
  ASSERT_EQ(Cli("resave '" + Path("once.syx") + "' '" + Path("twice.syx") + "'").status, 0);
  const std::string once = Read("once.syx");
  // Read gives an empty string for a missing file, so two missing files would compare equal below.
  EXPECT_FALSE(once.empty());
  EXPECT_TRUE(Read("twice.syx") == once);
  // The whole library by default, bank after bank; --first-bank keeps what the
  // instrument's memory takes.
  EXPECT_NE(Cli("list '" + Path("once.syx") + "'").out.find("Program : 132\n"), std::string::npos);
  ASSERT_EQ(Cli("resave --first-bank '" + Path("in.syx") + "' '" + Path("first.syx") + "'").status,
            0);
  EXPECT_NE(Cli("list '" + Path("first.syx") + "'").out.find("Program : 128\n"), std::string::npos);
  // The one-bank file must be the exact beginning of the full one. An empty file would pass this
  // as well, but the count of 128 above rules that out.
  EXPECT_EQ(Read("first.syx"), once.substr(0, Read("first.syx").size()));
}

// Two bank files one after the other, and damaged ones: each program keeps its own
// effect, and what could not be read is told on stderr.
TEST_F(CliTest, DumpsJoinByNumberAndWhatIsSkippedIsTold) {
  // Writes three programs and then three effects, so an effect never directly follows its own
  // program unless they are matched by number. Two such banks in a row repeat the numbers 0 to 2,
  // and the second set must not join the first.
  auto bank = [](const char* p, const char* e, std::uint8_t seed) {
    Bytes b;
    for (int i = 0; i < 3; ++i)
      b = Concat({b, ProgramDump(std::uint8_t(i), Program(std::uint8_t(seed + i),
                                                          (p + std::to_string(i)).c_str()))});
    for (int i = 0; i < 3; ++i)
      b = Concat({b, EffectDump(std::uint8_t(i), Effect(std::uint8_t(seed + i),
                                                        (e + std::to_string(i)).c_str()))});
    return b;
  };
  Write("two.syx", Concat({bank("First", "fx", 10), bank("Second", "ef", 20)}));
  CliRun r = Cli("list '" + Path("two.syx") + "'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "PE First0\nPE First1\nPE First2\nPE Second0\nPE Second1\nPE Second2\n"
            "Program : 6\nMix : 0\nGlobal : 0\n");
  EXPECT_EQ(r.err, "");
  EXPECT_NE(Cli("show '" + Path("two.syx") + "' effect 2").out.find("\"fx2"), std::string::npos);
  // show counts effects through the whole file: 0 to 2 are the first bank's, so 3 is the second
  // bank's effect 0.
  EXPECT_NE(Cli("show '" + Path("two.syx") + "' effect 3").out.find("\"ef0"), std::string::npos);

  // A high bit in the second program's data: that program is lost, nothing else.
  Bytes damaged = bank("First", "fx", 10);
  // A program dump is 408 bytes, so this is byte 100 of the second one. MIDI data bytes stay below
  // 0x80, so 0x85 ends the message early. Effect 1 is left without its program and lists as /E
  // fx1, which keeps three items while only five of the six records are read.
  damaged[408 + 100] = 0x85;
  Write("damaged.syx", damaged);
  r = Cli("list '" + Path("damaged.syx") + "'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "PE First0\n/E fx1\nPE First2\nProgram : 3\nMix : 0\nGlobal : 0\n");
  EXPECT_EQ(r.err, "tonaric-cli: 5 record(s) read from " + Path("damaged.syx") +
                       "; 1 message skipped (1 cut short)\n");

  // Nothing readable: exit 1. Another instrument's bank, a text file.
  Write("other.syx", {0xF0, 0x43, 0x00, 0x09, 0x20, 0x00, 0x01, 0x02, 0xF7});
  // No F0 occurs in this text, so no message is ever begun and the report counts its six bytes
  // instead.
  Write("notes.txt", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
  r = Cli("list '" + Path("other.syx") + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tonaric-cli: No QS record could be read from " + Path("other.syx") +
                       ": 1 message skipped (1 not from a QS)\n");
  r = Cli("resave '" + Path("notes.txt") + "' '" + Path("out.syx") + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tonaric-cli: No QS record could be read from " + Path("notes.txt") +
                       ": 6 bytes that are not a whole message (a message whose start is damaged?)\n");
  EXPECT_FALSE(std::ifstream(Path("out.syx")).good());

  // The first F0 of a bank zeroed: its first program is lost, and that is told.
  Bytes start = bank("First", "fx", 10);
  // Without its F0 the whole first dump, 408 bytes, belongs to no message. The other five records
  // are still read, so the command succeeds and the loss is told only on standard error.
  start[0] = 0x00;
  Write("start.syx", start);
  r = Cli("resave '" + Path("start.syx") + "' '" + Path("out.syx") + "'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "tonaric-cli: 5 record(s) read from " + Path("start.syx") +
                       "; 408 bytes that are not a whole message (a message whose start is "
                       "damaged?)\n");
}

// Old-format mixes (opcode 0x04, from instruments before software 2.00) list, show and
// save as current mixes.
TEST_F(CliTest, OldFormatMixesAreConverted) {
  Bytes old(qs::kOldMixSize, 0);
  const char* name = "Old Layer";
  // Each character of the name takes 7 bits, from bit 13 on, and is stored as its ASCII code less
  // 32. The third letter, d, starts at bit 13 + 14 = 27, which is byte 3, bit 3, with the value
  // 100 - 32 = 68.
  for (unsigned i = 0; name[i]; ++i) {
    const unsigned at = 13 + 7 * i;
    qs::SetValeur(old.data(), std::uint8_t(at / 8), std::uint8_t(at % 8), 7, std::uint8_t(name[i] - 32));
  }
  qs::SetValeur(old.data(), 12, 1, 7, 88);  // channel 1's volume
  Bytes file;
  // The constant's name says unused, yet the reader accepts this opcode and converts the record,
  // as the message on standard error shows.
  for (int i = 0; i < 3; ++i) file = Concat({file, qs::BuildDump(qs::kOpUnused04, std::uint8_t(i), old.data(), old.size())});
  Write("old.syx", file);
  CliRun r = Cli("list '" + Path("old.syx") + "'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Old Layer\nOld Layer\nOld Layer\nProgram : 0\nMix : 3\nGlobal : 0\n");
  EXPECT_EQ(r.err, "tonaric-cli: 3 record(s) read from " + Path("old.syx") +
                       "; 3 old-format mixes converted to the current format\n");
  EXPECT_NE(Cli("show '" + Path("old.syx") + "' mix 2").out.find("Volume"), std::string::npos);
  ASSERT_EQ(Cli("resave '" + Path("old.syx") + "' '" + Path("new.syx") + "'").status, 0);
  // Exactly three current mix dumps: the conversion changes the size of the record and adds
  // nothing else to the file.
  EXPECT_EQ(Read("new.syx").size(), 3 * qs::kMixDumpSize);
  r = Cli("list '" + Path("new.syx") + "'");
  EXPECT_EQ(r.out, "Old Layer\nOld Layer\nOld Layer\nProgram : 0\nMix : 3\nGlobal : 0\n");
  // Nothing on standard error means that no record needed converting this time, so the saved file
  // is wholly in the current format.
  EXPECT_EQ(r.err, "");
}

// A library whose later bank would load back into the one before is not saved as one
// file unless asked: --split writes one file per bank.
TEST_F(CliTest, ResaveRefusesAFileThatWouldNotLoadBackAndSplitsOnRequest) {
  // An older file numbered past 127: 128 programs, then effects 128 and 129, which a
  // load makes effect-only items 128 and 129.
  Bytes file;
  // These fill the numbers 0 to 127 and have no effects, which leaves items 0 and 1 open to the
  // merge the error message describes.
  for (int i = 0; i < 128; ++i) file = Concat({file, ProgramDump(std::uint8_t(i), Program(std::uint8_t(i), "P"))});
  file = Concat({file, EffectDump(128, Effect(1, "Lone")), EffectDump(129, Effect(2, "Lone2"))});
  Write("in.syx", file);
  ASSERT_NE(Cli("list '" + Path("in.syx") + "'").out.find("/E Lone\n/E Lone2\nProgram : 130\n"),
            std::string::npos);
  CliRun r = Cli("resave '" + Path("in.syx") + "' '" + Path("all.syx") + "'");
  EXPECT_EQ(r.status, 1);
  // A dump number has 7 bits, so items 128 and 129 would be written as 0 and 1. On loading, effect
  // 0 would then find program 0 without an effect and join it, and two items would be lost.
  EXPECT_EQ(r.err, "tonaric-cli: " + Path("all.syx") +
                       " was not written: as one file, the library would not load back the same "
                       "items (program item 128 would load back merged into item 0; program item "
                       "129 would load back merged into item 1). --split writes one file per bank (" +
                       Path("all-1.syx") + ", " + Path("all-2.syx") + ", ...), which loads back exactly.\n");
  EXPECT_FALSE(std::ifstream(Path("all.syx")).good());
  r = Cli("resave --split '" + Path("in.syx") + "' '" + Path("all.syx") + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Cli("list '" + Path("all-1.syx") + "'").out.find("Program : 128\n") != std::string::npos, true);
  // In a file of their own the two effects meet no program with their number, so they load back as
  // effect-only items.
  EXPECT_EQ(Cli("list '" + Path("all-2.syx") + "'").out, "/E Lone\n/E Lone2\nProgram : 2\nMix : 0\nGlobal : 0\n");
  EXPECT_FALSE(std::ifstream(Path("all.syx")).good());
}

// What resave writes is what the library's writer makes of what its reader read.
TEST_F(CliTest, ResaveWritesWhatTheLibrarySaves) {
  // The fixed seed gives the same 300 messages on each run, so a failure can be repeated.
  std::mt19937 rng(3);
  Bytes file;
  for (int i = 0; i < 300; ++i) {
    const int kind = int(rng() % 4);
    Bytes m = kind == 0   ? ProgramDump(std::uint8_t(rng() % 130), Program(std::uint8_t(rng()), "P"))
              : kind == 1 ? EffectDump(std::uint8_t(rng() % 130), Effect(std::uint8_t(rng()), "E"))
              : kind == 2 ? MixDump(std::uint8_t(rng() % 100), Mix(std::uint8_t(rng()), "M"))
                          : GlobalDump(Global(std::uint8_t(rng())));
    // Starts after the 7 header bytes and stops before the closing F7. The mask keeps each byte a
    // valid data byte, while the random values also set bits that a record built from its fields
    // would leave at zero.
    for (std::size_t k = 7; k + 1 < m.size(); ++k) m[k] = std::uint8_t(rng() & 0x7F);  // pad bits too
    file = Concat({file, m});
  }
  Write("in.syx", file);
  const qs::BankLists lists = qs::ArrangeBank(qs::ReadBankFile(file.data(), file.size()));
  qs::BankContents contents;
  // An item may lack its program or its effect, and the missing half is passed as null. The
  // contents are filled with addresses inside lists, so lists must stay alive and unchanged until
  // the bank has been written.
  for (const auto& item : lists.programs)
    contents.programs.push_back({item.program ? item.program->data() : nullptr,
                                 item.effect ? item.effect->data() : nullptr});
  for (const auto& m : lists.mixes) contents.mixes.push_back(m.data());
  for (const auto& g : lists.globals) contents.globals.push_back(g.data());
  for (const char* option : {"--first-bank ", "--split "}) {
    SCOPED_TRACE(option);
    ASSERT_EQ(Cli(std::string("resave ") + option + "'" + Path("in.syx") + "' '" + Path("out.syx") + "'").status, 0);
  }
  // Both options are held to these bytes: --first-bank writes them as out.syx, and --split writes
  // the same bank as out-1.syx. The later files of the split are not compared.
  const Bytes first = qs::WriteBankFile(contents, qs::BankLayout::Standard);
  EXPECT_TRUE(Read("out.syx") == std::string(first.begin(), first.end()));
  EXPECT_TRUE(Read("out-1.syx") == std::string(first.begin(), first.end()));
}

TEST_F(CliTest, NamesWritesOneLinePerItem) {
  Write("lib.syx", Library1());
  ASSERT_EQ(Cli("names programs '" + Path("lib.syx") + "' '" + Path("p.txt") + "'").status, 0);
  ASSERT_EQ(Cli("names mixes '" + Path("lib.syx") + "' '" + Path("m.txt") + "'").status, 0);
  // An item without a program gives its effect's name, so the file keeps one line for each item in
  // list order.
  EXPECT_EQ(Read("p.txt"), "Piano\nEcho\n");
  EXPECT_EQ(Read("m.txt"), "Split\nLayer\n");
}

TEST_F(CliTest, ShowPrintsOneRecord) {
  Write("lib.syx", Library1());
  const CliRun r = Cli("show '" + Path("lib.syx") + "' mix 1");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find('\n'), std::string::npos);
  EXPECT_EQ(Cli("show '" + Path("lib.syx") + "' program 1").status, 1);  // effect only
  EXPECT_EQ(Cli("show '" + Path("lib.syx") + "' global 1").status, 1);   // one set
  // show counts from 0, although list labels this same set Global 1.
  EXPECT_EQ(Cli("show '" + Path("lib.syx") + "' global 0").status, 0);
}

TEST_F(CliTest, ErrorsAreClearAndNonZero) {
  Write("lib.syx", Library1());
  // Status 1 goes with a well-formed command that fails on a file, and 2 with a command line that
  // cannot be understood. The last text must occur in the error output, so a file error has to
  // name the path at fault. One case gives the test's folder as the output, which cannot be opened
  // as a file.
  const struct {
    std::string args;
    int status;
    std::string inError;
  } cases[] = {
      {"list '" + Path("missing.syx") + "'", 1, Path("missing.syx")},
      {"resave '" + Path("missing.syx") + "' '" + Path("out.syx") + "'", 1, Path("missing.syx")},
      {"resave '" + Path("lib.syx") + "' '" + Path("no/dir/out.syx") + "'", 1,
       Path("no/dir/out.syx")},
      {"names programs '" + Path("lib.syx") + "' '" + dir + "'", 1, dir},
      {"names voices '" + Path("lib.syx") + "' '" + Path("x.txt") + "'", 2, "usage"},
      {"list", 2, "usage"},
      {"show '" + Path("lib.syx") + "' mix x", 2, "usage"},
      {"frobnicate", 2, "unknown command"},
      {"", 2, "usage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const CliRun r = Cli(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.inError), std::string::npos) << r.err;
  }
  // The resave of a missing input named this output, and must fail before creating it.
  EXPECT_FALSE(std::ifstream(Path("out.syx")).good());
}

TEST_F(CliTest, DiffPrintsTheFieldsThatDifferByBlock) {
  using compare_test::RandomRecord;
  const Bytes pa = RandomRecord(qs::RecordKind::Program, 21, 0b0010);
  const Bytes pb = RandomRecord(qs::RecordKind::Program, 22, 0b0010);
  const Bytes ea = RandomRecord(qs::RecordKind::Effect, 21, 0, 1);
  const Bytes eb = RandomRecord(qs::RecordKind::Effect, 22, 0, 1);
  const Bytes ma = RandomRecord(qs::RecordKind::Mix, 21), mb = RandomRecord(qs::RecordKind::Mix, 22);
  // The pair pa and ea is item 0 here and pb and eb is item 1, while the other file has pb and eb
  // as item 0. Comparing 1 with 0 must therefore find no difference, and 0 with 0 must find some.
  Write("a.syx", Concat({ProgramDump(0, pa), ProgramDump(1, pb), EffectDump(0, ea), EffectDump(1, eb),
                         MixDump(0, ma)}));
  // The colon in this name checks that the item number is taken after the last colon: b:c.syx:0
  // means item 0 of b:c.syx.
  Write("b:c.syx", Concat({ProgramDump(0, pb), EffectDump(0, eb), MixDump(0, mb)}));
  const std::string a = "'" + Path("a.syx") + ":", b = "'" + Path("b:c.syx") + ":";
  const auto text = [](const qs::RecordDiff& d) {
    std::string out;
    for (const std::string& line : qs::DiffText(d)) out += line + "\n";
    return out;
  };

  CliRun r = Cli("diff " + a + "1' " + b + "0'");
  // For diff, 0 means equal and 1 means that differences were printed, so errors take status 2
  // here, even for an item that does not exist.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  r = Cli("diff " + a + "0' " + b + "0'");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, text(qs::DiffProgramItems(pa.data(), ea.data(), pb.data(), eb.data())));
  EXPECT_NE(r.out.find("Sound 2 / Drum 1: "), std::string::npos);
  r = Cli("diff --mix " + a + "0' " + b + "0'");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, text(qs::DiffRecords(qs::RecordKind::Mix, ma.data(), mb.data())));

  // a.syx has items 0 and 1, and b:c.syx has a single mix, so item 2 and mix 1 are each one past
  // the end. The other cases lack an item number, give a letter for it, or name only one record.
  const struct {
    std::string args;
    std::string inError;
  } errors[] = {
      {a + "2' " + b + "0'", "there is no item 2"},
      {"--mix " + a + "0' " + b + "1'", "there is no item 1"},
      {"'" + Path("a.syx") + "' " + b + "0'", "usage"},
      {a + "x' " + b + "0'", "usage"},
      {a + "0'", "usage"},
  };
  for (const auto& e : errors) {
    r = Cli("diff " + e.args);
    EXPECT_EQ(r.status, 2) << e.args;
    EXPECT_NE(r.err.find(e.inError), std::string::npos) << e.args << ": " << r.err;
  }
}

// A mix shown names what each user-bank channel plays from the same file; save-mixes
// writes the mixes with the programs they play, and the file shows the same names.
TEST_F(CliTest, ShowNamesTheMixesProgramsAndSaveMixesKeepsThem) {
  Write("song.syx", fixture::SongBank());
  const std::string shown = Cli("show '" + Path("song.syx") + "' mix 1").out;
  EXPECT_NE(shown.find("Channel 1 plays: Alpha\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Channel 5 plays: Delta\n"), std::string::npos);
  // A channel that points at a slot with no program is still listed, by its slot number, and is
  // not left out.
  EXPECT_NE(shown.find("Channel 6 plays: empty slot 9\n"), std::string::npos);

  ASSERT_EQ(Cli("save-mixes '" + Path("song.syx") + "' 1 '" + Path("two.syx") + "'").status, 0);
  // The saved file holds the chosen mix on its own, so what was mix 1 in the song is mix 0 here.
  const std::string saved = Cli("show '" + Path("two.syx") + "' mix 0").out;
  EXPECT_NE(saved.find("Channel 1 plays: Alpha\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Channel 5 plays: Delta\n"), std::string::npos);
  // Only the programs that the mix plays go along with it, so Bravo must not appear.
  EXPECT_EQ(Cli("list '" + Path("two.syx") + "'").out.find("Bravo"), std::string::npos);
  EXPECT_NE(Cli("save-mixes '" + Path("song.syx") + "' 7 '" + Path("none.syx") + "'").status, 0);
}
