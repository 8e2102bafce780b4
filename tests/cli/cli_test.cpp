// tonaric-cli run as a program: list, resave, names and show, and its errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "library/LibraryFixture.h"

using namespace fixture;

namespace {

struct CliRun {
  int status;
  std::string out, err;
};

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tonaric-cli-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

  std::string Path(const std::string& name) const { return dir + "/" + name; }
  void Write(const std::string& name, const Bytes& b) const {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  std::string Read(const std::string& name) const {
    std::ifstream f(Path(name), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  CliRun Cli(const std::string& args) const {
    const std::string err = Path("stderr.txt");
    const std::string cmd = std::string("'") + TONARIC_CLI + "' " + args + " 2>'" + err + "'";
    FILE* p = popen(cmd.c_str(), "r");
    CliRun r{-1, {}, {}};
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.err = Read("stderr.txt");
    return r;
  }
  std::string dir;
};

// Two program items (one with an effect, one effect-only after a stray byte), two
// mixes, a global set, and an unknown message.
Bytes Library1() {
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
  Write("empty.syx", {});
  EXPECT_EQ(Cli("list '" + Path("empty.syx") + "'").out, "Program : 0\nMix : 0\nGlobal : 0\n");
}

TEST_F(CliTest, ResaveOfAFileItWroteGivesTheSameBytes) {
  Bytes big;
  for (int i = 0; i < 130; ++i)
    big = Concat({big, ProgramDump(std::uint8_t(i & 0x7F), Program(std::uint8_t(i), "P"))});
  Write("in.syx", Concat({Library1(), big}));
  ASSERT_EQ(Cli("resave '" + Path("in.syx") + "' '" + Path("once.syx") + "'").status, 0);
  ASSERT_EQ(Cli("resave '" + Path("once.syx") + "' '" + Path("twice.syx") + "'").status, 0);
  const std::string once = Read("once.syx");
  EXPECT_FALSE(once.empty());
  EXPECT_TRUE(Read("twice.syx") == once);
  // The whole library by default, bank after bank; --first-bank keeps what the
  // instrument's memory takes.
  EXPECT_NE(Cli("list '" + Path("once.syx") + "'").out.find("Program : 132\n"), std::string::npos);
  ASSERT_EQ(Cli("resave --first-bank '" + Path("in.syx") + "' '" + Path("first.syx") + "'").status,
            0);
  EXPECT_NE(Cli("list '" + Path("first.syx") + "'").out.find("Program : 128\n"), std::string::npos);
  EXPECT_EQ(Read("first.syx"), once.substr(0, Read("first.syx").size()));
}

// Two bank files one after the other, and damaged ones: each program keeps its own
// effect, and what could not be read is told on stderr.
TEST_F(CliTest, DumpsJoinByNumberAndWhatIsSkippedIsTold) {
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
  EXPECT_NE(Cli("show '" + Path("two.syx") + "' effect 3").out.find("\"ef0"), std::string::npos);

  // A high bit in the second program's data: that program is lost, nothing else.
  Bytes damaged = bank("First", "fx", 10);
  damaged[408 + 100] = 0x85;
  Write("damaged.syx", damaged);
  r = Cli("list '" + Path("damaged.syx") + "'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "PE First0\n/E fx1\nPE First2\nProgram : 3\nMix : 0\nGlobal : 0\n");
  EXPECT_EQ(r.err, "tonaric-cli: 5 record(s) read from " + Path("damaged.syx") +
                       "; 1 message skipped (1 cut short)\n");

  // Nothing readable: exit 1. Another instrument's bank, a text file.
  Write("other.syx", {0xF0, 0x43, 0x00, 0x09, 0x20, 0x00, 0x01, 0x02, 0xF7});
  Write("notes.txt", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
  r = Cli("list '" + Path("other.syx") + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tonaric-cli: No QS record could be read from " + Path("other.syx") +
                       ": 1 message skipped (1 not from a QS)\n");
  r = Cli("resave '" + Path("notes.txt") + "' '" + Path("out.syx") + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tonaric-cli: No QS record could be read from " + Path("notes.txt") +
                       ": 6 bytes outside any message\n");
  EXPECT_FALSE(std::ifstream(Path("out.syx")).good());
}

TEST_F(CliTest, NamesWritesOneLinePerItem) {
  Write("lib.syx", Library1());
  ASSERT_EQ(Cli("names programs '" + Path("lib.syx") + "' '" + Path("p.txt") + "'").status, 0);
  ASSERT_EQ(Cli("names mixes '" + Path("lib.syx") + "' '" + Path("m.txt") + "'").status, 0);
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
  EXPECT_EQ(Cli("show '" + Path("lib.syx") + "' global 0").status, 0);
}

TEST_F(CliTest, ErrorsAreClearAndNonZero) {
  Write("lib.syx", Library1());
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
  EXPECT_FALSE(std::ifstream(Path("out.syx")).good());
}
