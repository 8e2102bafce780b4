// The catalogue shared and interrupted: a second process importing while the first
// searches, a process killed in the middle of an import, a disk that fills up.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueFixture.h"
#include "support/TestFolder.h"
#include "reliability/Tmpfs.h"

namespace fs = std::filesystem;
using namespace qs::catalogue;
namespace fx = catalogue_fixture;

namespace {

// Works one SQLite catalogue from two processes at once, after a process was killed, and on a disk
// that runs out of space. SetUp writes 24 bank files of 128 programs each; StartImport forks a
// child that imports them and reports by its exit code, while the parent opens the same path
// through a Catalogue of its own. The checks rest on one rule: a file is recorded whole or not at
// all, so the occurrences equal 128 times the sources.
class CatalogueProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fixture::TestFolder("tonaric-catalogue-proc");
    fs::create_directories(dir_ / "banks");
    const auto names = fx::ShippedNames();
    for (int f = 0; f < kFiles; ++f)
      fx::WriteFile(Bank(f), fx::BankBytes(fx::PatternedBank(unsigned(f) * 100, 128, names)));
  }
  void TearDown() override {
    // With WNOHANG, waitpid gives 0 only while the child still runs. A child the test has already
    // reaped gives -1, so no signal goes to a process number that may since belong to another
    // process. The test for a positive child_ matters too, because kill with -1 would signal every
    // process it may reach.
    if (child_ > 0 && waitpid(child_, nullptr, WNOHANG) == 0) {  // a failed check left it running
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    fs::remove_all(dir_);
  }
  std::string Bank(int f) const {
    char name[32];
    std::snprintf(name, sizeof name, "bank%03d.syx", f);
    return (dir_ / "banks" / name).string();
  }
  std::string CataloguePath() const { return (dir_ / "catalogue.sqlite").string(); }

  // Forks a process that imports every bank into the catalogue and exits 0 when each
  // file was added.
  pid_t StartImport() {
    const pid_t pid = fork();
    if (pid == 0) {
      // The child opens its own connection, because an SQLite connection must not be carried
      // across a fork. It leaves by _exit, which runs none of the exit handlers inherited from the
      // test program, and codes 3 and 4 tell a failed open from a failed file.
      Catalogue c;
      if (!c.Open(CataloguePath()).Ok()) _exit(3);
      for (const ImportReport& r : c.Import({(dir_ / "banks").string()}))
        if (r.status != ImportStatus::kAdded) _exit(4);
      _exit(0);
    }
    child_ = pid;
    return pid;
  }

  static constexpr int kFiles = 24;
  fs::path dir_;
  pid_t child_ = -1;
};

TEST_F(CatalogueProcessTest, ASecondProcessImportsWhileTheFirstSearches) {
  Catalogue c;
  ASSERT_TRUE(c.Open(CataloguePath()).Ok());
  const pid_t pid = StartImport();
  ASSERT_GT(pid, 0);
  int status = 0, searches = 0;
  std::size_t seen = 0;
  // This call also reaps the child and fills status on the round that ends the loop, so no second
  // wait is needed.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    const std::vector<std::int64_t> ids = c.Find(ParseQuery("a kind:program"));
    EXPECT_EQ(c.LastError(), "");
    EXPECT_GE(ids.size(), seen);  // a search sees each file whole or not at all
    seen = ids.size();
    ++searches;
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_GT(searches, 0);
  EXPECT_EQ(c.GetStats().sources, kFiles);
  EXPECT_EQ(c.GetStats().occurrences, kFiles * (128 + 0));  // effects pair with programs
}

TEST_F(CatalogueProcessTest, AProcessKilledMidImportLeavesEveryFinishedFile) {
  const pid_t pid = StartImport();
  ASSERT_GT(pid, 0);
  {
    // Polls until three files are recorded, so that the kill lands after some work is done; the
    // deadline ends the wait if the child fails early. The block closes this connection before the
    // kill.
    Catalogue watch;
    const OpenResult opened = watch.Open(CataloguePath());
    ASSERT_TRUE(opened.Ok()) << opened.message;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (watch.GetStats().sources < 3 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(pid, SIGKILL);
  int status = 0;
  // Waiting until the process is gone means its file locks are released before the catalogue is
  // opened again.
  waitpid(pid, &status, 0);
  Catalogue c;
  ASSERT_TRUE(c.Open(CataloguePath()).Ok());
  const Stats st = c.GetStats();
  EXPECT_GE(st.sources, 3);
  // Each source recorded holds the whole of its file: 128 program items.
  EXPECT_EQ(st.occurrences, st.sources * 128);
  // And the rest imports on a second run.
  for (const ImportReport& r : c.Import({(dir_ / "banks").string()}))
    EXPECT_NE(r.status, ImportStatus::kFailed) << r.path << ": " << r.reason;
  EXPECT_EQ(c.GetStats().sources, kFiles);
}

TEST_F(CatalogueProcessTest, AFullDiskFailsTheFileBeingImportedOnly) {
  const fs::path small = dir_ / "small";
  fs::create_directories(small);
  // Declared ahead of both catalogues, so they are destroyed, and their files closed, before the
  // small disk is.
  reliability::Tmpfs tmpfs(small.string(), "600k");
  if (!tmpfs.ok()) GTEST_SKIP() << "cannot mount a small disk: " << tmpfs.error();
  Catalogue c;
  const std::string path = (small / "catalogue.sqlite").string();
  ASSERT_TRUE(c.Open(path).Ok());
  const std::vector<ImportReport> reports = c.Import({(dir_ / "banks").string()});
  std::size_t added = 0;
  while (added < reports.size() && reports[added].status == ImportStatus::kAdded) ++added;
  ASSERT_LT(added, reports.size()) << "the disk never filled";
  EXPECT_GT(added, 0u);
  EXPECT_EQ(reports[added].status, ImportStatus::kFailed);
  EXPECT_NE(reports[added].reason, "");
  const int sources = c.GetStats().sources;
  EXPECT_EQ(c.GetStats().occurrences, sources * 128);
  Catalogue again;
  ASSERT_TRUE(again.Open(path).Ok());
  EXPECT_EQ(again.GetStats().sources, sources);
  // added stops at the first failure, while sources also counts any later file that still fitted,
  // so the two need not be equal.
  EXPECT_GE(std::size_t(sources), added);
}

}  // namespace
