// tonaric-cli catalogue run as a program: add, find, export, stats and its errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "catalogue/CatalogueFixture.h"
#include "library/core/BankFile.h"
#include "support/ShellRun.h"

namespace fs = std::filesystem;
namespace fx = catalogue_fixture;

namespace {

// Runs the built command-line program through the shell, against a catalogue database in the
// test's own folder, and checks its exit status, standard output and standard error. Both tests go
// through Cli, which puts the same database path into each command, so a later command sees what
// an earlier one stored. The steps of the longer test therefore depend on their order: the second
// add, the search, the export and the counts all rest on the first add.
class CatalogueCliTest : public fixture::ShellTest {
 protected:
  CatalogueCliTest() : ShellTest("tonaric-catalogue-cli") {}
  void SetUp() override {
    ShellTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so its failure has to
    // be asked for before its folder is used.
    if (!HasFatalFailure()) fs::create_directories(P("banks/old"));
  }
  std::string P(const std::string& name) const { return Path(name); }
  fixture::Ran Cli(const std::string& args) const {
    return Run(std::string("'") + TONARIC_CLI + "' catalogue --catalogue '" + P("c.sqlite") + "' " + args);
  }
};

TEST_F(CatalogueCliTest, AddFindExportStats) {
  fx::Bank a;
  a.programs = {fx::Program(1, "Grand Pno", {false, 0, 1}), fx::Program(2, "Warm Pad", {false, 9, 1})};
  a.effects = {fx::Effect(1, "Hall")};
  a.mixes = {fx::Mix(1, "Live Set")};
  fx::WriteFile(P("banks/a.syx"), fx::BankBytes(a));
  // Holds only a program that a.syx has too, so it adds a source and an occurrence but no new
  // record: stats then gives 2 programs and 3 + 1 = 4 occurrences.
  fx::WriteFile(P("banks/old/b.syx"), fx::BankBytes({{a.programs[0]}, {}, {}, {}}));
  fx::WriteFile(P("banks/readme.txt"), fx::Bytes{'h', 'i'});

  fixture::Ran r = Cli("add '" + P("banks") + "'");
  EXPECT_EQ(r.status, 1) << r.err;  // the text file could not be added
  EXPECT_NE(r.out.find("added " + P("banks/a.syx") + ": 4 record(s), 4 new"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("tonaric-cli: could not add " + P("banks/readme.txt")), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("2 file(s) added, 0 unchanged, 1 not added"), std::string::npos) << r.out;
  r = Cli("add '" + P("banks/a.syx") + "'");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("unchanged"), std::string::npos);

  r = Cli("find category:piano");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "program (keyboard)\tGrand Pno\tPiano\t0\t\t2\t\n1 record(s)\n");
  EXPECT_EQ(Cli("find rating:7").status, 2);

  r = Cli("export kind:program '" + P("out.syx") + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  std::ifstream f(P("out.syx"), std::ios::binary);
  const fx::Bytes bytes{std::istreambuf_iterator<char>(f), {}};
  const qs::BankLists lists = qs::ArrangeBank(qs::ReadBankFile(bytes.data(), bytes.size()));
  ASSERT_EQ(lists.programs.size(), 2u);
  EXPECT_EQ(*lists.programs[0].program, a.programs[0]);
  // The query asks for programs only, yet the effect that Grand Pno came with is exported beside
  // it.
  EXPECT_EQ(*lists.programs[0].effect, a.effects[0]);
  EXPECT_EQ(Cli("export nomatch '" + P("none.syx") + "'").status, 1);
  EXPECT_FALSE(fs::exists(P("none.syx")));

  r = Cli("stats");
  EXPECT_EQ(r.out, "Sources : 2\nPrograms : 2\nEffects : 1\nMixes : 1\nGlobals : 0\nOccurrences : 4\n");
}

TEST_F(CatalogueCliTest, ACatalogueThatCannotBeOpenedIsTold) {
  fx::WriteFile(P("c.sqlite"), fx::Bytes(100, 'x'));
  const fixture::Ran r = Cli("stats");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is not a Tonaric catalogue"), std::string::npos) << r.err;
}

}  // namespace
