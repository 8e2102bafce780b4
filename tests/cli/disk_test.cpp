// tonaric-cli and virtual-qs on awkward files, run as programs: inputs that hold no
// bank, never end or are folders; targets that are FIFOs, links or private files;
// names that are not UTF-8; a get interrupted by Ctrl-C.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/Records.h"
#include "support/ShellRun.h"
#include "link/PtyServer.h"
#include "synth/ToolProcess.h"
#include "transfer/core/BankTransfer.h"

using namespace fixture;
namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

class Disk : public ShellTest {
 protected:
  Disk() : ShellTest("tonaric-disk-test") {}
  static void Write(const std::string& path, const Bytes& b) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  static Bytes Read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
  // A shell command line; "cli" and "vqs" name the two programs.
  Ran Sh(const std::string& line) const {
    return Run("cli=" + Quote(TONARIC_CLI) + "; vqs=" + Quote(VIRTUAL_QS) + "; " + line);
  }
  // What is in the folder besides the named files.
  std::vector<std::string> Others(std::initializer_list<std::string> known) const {
    std::vector<std::string> others;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
    }
    return others;
  }
};

Bytes Bank() {
  return Concat({ProgramDump(0, Program(1, "Piano")), EffectDump(0, Effect(2, "Hall")),
                 MixDump(0, Mix(4, "Split")), GlobalDump(Global(6))});
}

TEST_F(Disk, NothingToWriteLeavesTheTargetAsItWas) {
  const std::string backup = Path("backup.syx");
  Write(backup, Bank());
  Bytes noise(5000);
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = std::uint8_t((i * 37) & 0x7F);
  Write(Path("random.bin"), noise);
  Write(Path("empty.syx"), {});
  for (const std::string& in : {Path("random.bin"), Path("empty.syx"), std::string("/dev/null")}) {
    SCOPED_TRACE(in);
    const Ran r = Sh("$cli resave " + Quote(in) + " " + Quote(backup));
    EXPECT_NE(r.status, 0);
    // Noise is refused as it is read, an empty file when there is nothing to write.
    EXPECT_TRUE(r.err.find("No QS records in") != std::string::npos ||
                r.err.find("No QS record could be read") != std::string::npos)
        << r.err;
    EXPECT_EQ(Read(backup), Bank());
    EXPECT_NE(Sh("$cli names programs " + Quote(in) + " " + Quote(backup)).status, 0);
    EXPECT_EQ(Read(backup), Bank());
  }
}

TEST_F(Disk, SavesWriteThroughFifosAndLinksAndKeepPermissions) {
  const std::string in = Path("in.syx");
  Write(in, Bank());
  const Ran once = Sh("$cli resave " + Quote(in) + " /dev/stdout");
  ASSERT_EQ(once.status, 0) << once.err;
  const Bytes saved(once.out.begin(), once.out.end());
  ASSERT_FALSE(saved.empty());

  // A FIFO stays a FIFO, and the reader at its other end gets the bank.
  const std::string fifo = Path("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const Ran piped = Sh("cat " + Quote(fifo) + " > " + Quote(Path("got.syx")) + " & $cli resave " +
                       Quote(in) + " " + Quote(fifo) + "; s=$?; wait; exit $s");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(Read(Path("got.syx")), saved);
  struct stat st;
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // A link is followed: it stays a link and its target gets the bank.
  Write(Path("real.syx"), {0xF0, 0xF7});
  fs::create_symlink("real.syx", Path("link.syx"));
  EXPECT_EQ(Sh("$cli resave " + Quote(in) + " " + Quote(Path("link.syx"))).status, 0);
  EXPECT_TRUE(fs::is_symlink(Path("link.syx")));
  EXPECT_EQ(Read(Path("real.syx")), saved);

  // A private backup stays private.
  Write(Path("private.syx"), {0xF0, 0xF7});
  ASSERT_EQ(chmod(Path("private.syx").c_str(), 0600), 0);
  EXPECT_EQ(Sh("$cli resave " + Quote(in) + " " + Quote(Path("private.syx"))).status, 0);
  ASSERT_EQ(stat(Path("private.syx").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(Read(Path("private.syx")), saved);
  EXPECT_EQ(Others({"in.syx", "pipe", "got.syx", "real.syx", "link.syx", "private.syx"}),
            std::vector<std::string>{});
}

TEST_F(Disk, EndlessInputsAndFoldersAreRefusedClearly) {
  // Under a memory limit of 1 GB an input read whole would end in bad_alloc.
  const std::string limit = kUnderAddressSanitizer ? "" : "ulimit -v 1048576; ";
  const std::string folder = Path("folder");
  fs::create_directory(folder);
  const struct {
    std::string line;
    const char* says;
  } cases[] = {
      {"$cli list /dev/zero", "too large"},
      {"$cli show /dev/zero program 0", "too large"},
      {"$cli resave /dev/urandom " + Quote(Path("out.syx")), "too large"},
      {"$cli send --port /dev/null /dev/zero", "too large"},
      {"$vqs --serial --bank /dev/zero", "too large"},
      {"$cli list " + Quote(folder), "is a folder"},
      {"$cli send --port /dev/null " + Quote(folder), "is a folder"},
      {"$vqs --serial --bank " + Quote(folder), "is a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Ran r = Sh(limit + c.line);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(Path("out.syx")));
}

TEST_F(Disk, NamesThatAreNotUtf8PassThroughUnchanged) {
  const std::string latin1 = Path("banque \xe9t\xe9.syx");  // Latin-1 "banque été"
  const std::string odd = Path("\xff\xfe.syx");
  Write(latin1, Bank());
  const Ran listed = Sh("LC_ALL=C.UTF-8 $cli list " + Quote(latin1));
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("Program : 1"), std::string::npos);
  EXPECT_EQ(Sh("$cli show " + Quote(latin1) + " mix 0").status, 0);
  EXPECT_EQ(Sh("$cli resave " + Quote(latin1) + " " + Quote(odd)).status, 0);
  EXPECT_EQ(qs::LibraryFromBankFile(Read(odd)).programs.size(), 1u);
  // An error names the file by its own bytes, not by replacement characters.
  const Ran missing = Sh("$cli list " + Quote(Path("absent \xe9.syx")));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("absent \xe9.syx"), std::string::npos) << missing.err;
}

TEST_F(Disk, DescriptorsOfTheProcessAreWrittenThroughInPlace) {
  const std::string one = Path("one.syx"), all = Path("all.syx");
  Write(one, Bank());
  const Ran once = Sh("$cli resave " + Quote(one) + " /dev/stdout");
  ASSERT_EQ(once.status, 0) << once.err;
  const Bytes saved(once.out.begin(), once.out.end());
  Bytes twice = saved;
  twice.insert(twice.end(), saved.begin(), saved.end());
  const struct {
    const char* target;
    const char* redirect;
    bool appends;
  } cases[] = {
      {"/dev/stdout", ">>", true},
      {"/dev/fd/3", "3>>", true},
      {"/proc/self/fd/4", "4>>", true},
      {"/dev/stdout", ">", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.redirect) + " " + c.target);
    Write(all, saved);
    const Ran r = Sh("$cli resave " + Quote(one) + " " + c.target + " " + c.redirect + " " + Quote(all));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Read(all), c.appends ? twice : saved);
  }
  EXPECT_EQ(Others({"one.syx", "all.syx"}), std::vector<std::string>{});
}

TEST_F(Disk, LongNamesAreWrittenAndReplaced) {
  const std::string in = Path("in.syx");
  Write(in, Bank());
  const Bytes saved = [&] {
    const Ran r = Sh("$cli resave " + Quote(in) + " /dev/stdout");
    return Bytes(r.out.begin(), r.out.end());
  }();
  for (std::size_t length : {246u, 249u, 252u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name = Path(std::string(length - 4, 'n') + ".syx");
    Write(name, {0xF0, 0xF7});
    const Ran r = Sh("$cli resave " + Quote(in) + " " + Quote(name));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Read(name), saved);
    fs::remove(name);
  }
  EXPECT_EQ(Others({"in.syx"}), std::vector<std::string>{});
}

// Runs a shell line as the user nobody when the tests run as root, so that folder and
// group permissions apply; empty when they cannot be tried.
std::string AsAnotherUser() { return getuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : ""; }

TEST_F(Disk, ReadOnlyFilesAreRefusedAndOthersKeepTheirLinksGroupAndMode) {
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  const std::string in = Path("in.syx");
  Write(in, Bank());
  const Ran once = Sh("$cli resave " + Quote(in) + " /dev/stdout");
  const Bytes saved(once.out.begin(), once.out.end());
  const Bytes older = {0xF0, 0xF7};
  struct stat st;

  // The user's own read-only file.
  const std::string locked = Path("locked.syx");
  Write(locked, older);
  ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
  const Ran refused = Sh("$cli resave " + Quote(in) + " " + Quote(locked));
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find(locked + " is read-only"), std::string::npos) << refused.err;
  EXPECT_EQ(Read(locked), older);
  ASSERT_EQ(stat(locked.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);

  // Every name of a file with other links sees the new bytes.
  const std::string first = Path("first.syx"), second = Path("second.syx");
  Write(first, older);
  ASSERT_EQ(link(first.c_str(), second.c_str()), 0);
  EXPECT_EQ(Sh("$cli resave " + Quote(in) + " " + Quote(first)).status, 0);
  EXPECT_EQ(Read(second), saved);
  ASSERT_EQ(stat(first.c_str(), &st), 0);
  EXPECT_EQ(st.st_nlink, 2u);

  const std::string other = AsAnotherUser();
  if (other.empty()) GTEST_SKIP() << "folder and group permissions need the tests to run as root";
  // A file the user may write, in a folder the user may not.
  const std::string closed = Path("closed");
  fs::create_directory(closed);
  const std::string inside = closed + "/bank.syx";
  Write(inside, older);
  ASSERT_EQ(chown(inside.c_str(), 65534, 65534), 0);
  const Ran inPlace = Sh(other + "$cli resave " + Quote(in) + " " + Quote(inside));
  EXPECT_EQ(inPlace.status, 0) << inPlace.err;
  EXPECT_EQ(Read(inside), saved);

  // A file of a group the user is not in, in a folder the user may write: its group
  // and mode stay.
  const std::string shared = Path("shared");
  fs::create_directory(shared);
  ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
  const std::string grouped = shared + "/bank.syx";
  Write(grouped, older);
  ASSERT_EQ(chown(grouped.c_str(), 65534, 0), 0);
  ASSERT_EQ(chmod(grouped.c_str(), 0640), 0);
  const Ran kept = Sh(other + "$cli resave " + Quote(in) + " " + Quote(grouped));
  EXPECT_EQ(kept.status, 0) << kept.err;
  ASSERT_EQ(stat(grouped.c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, 0u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Read(grouped), saved);
  EXPECT_EQ(fs::directory_iterator(shared)->path(), grouped);
}

// How long a signalled get may take to end. Its status then reads as the shell reports
// it, 128 + the signal, also when a second signal that comes after the command put the
// default handlers back ends the process by itself.
constexpr auto kSignalled = std::chrono::seconds(30);

TEST_F(Disk, AnInterruptedGetKeepsWhatArrivedAndLeavesNoTemporaryFile) {
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    qs::PtyServer pty;
    ASSERT_TRUE(pty.ok());
    pty.synth().With([](qs::VirtualQS& s) {
      s.options.pace = 1;  // some 0.1 s a program step
      s.options.bitRate = qs::kSerialBitRate;
    });
    pty.Start();
    const std::string out = Path("bank.syx");
    qs::ToolProcess get(TONARIC_CLI, {"get", "--port", pty.path(), out});
    ASSERT_TRUE(get.WaitForOutput("Progress 3/229"));
    EXPECT_EQ(get.Stop(sig, kSignalled), 128 + sig);
    EXPECT_FALSE(fs::exists(out));
    const qs::MemoryLibrary kept = qs::LibraryFromBankFile(Read(out + ".partial"));
    EXPECT_GE(kept.programs.size(), 3u);
    EXPECT_EQ(Others({"bank.syx.partial"}), std::vector<std::string>{});
    fs::remove(out + ".partial");
  }
}

// A pseudo-terminal served by the virtual QS at ten times the wire rate: some 10 ms
// a program step.
struct PacedPty {
  PacedPty() {
    pty.synth().With([](qs::VirtualQS& s) {
      s.options.pace = 10;
      s.options.bitRate = qs::kSerialBitRate;
    });
    pty.Start();
  }
  qs::PtyServer pty;
};

TEST_F(Disk, AGetIntoALongNameKeepsWhatArrived) {
  const std::string tmp = Path("tmp");
  fs::create_directory(tmp);
  const char* oldTmp = std::getenv("TMPDIR");
  const std::string kept = oldTmp ? oldTmp : "";
  setenv("TMPDIR", tmp.c_str(), 1);
  const struct {
    std::size_t length;
    std::string partialSuffix;  // empty: in TMPDIR
  } cases[] = {{240, ".partial"}, {248, ".partia"}, {253, ".p"}, {255, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    PacedPty paced;
    ASSERT_TRUE(paced.pty.ok());
    const std::string out = Path(std::string(c.length - 4, 'g') + ".syx");
    qs::ToolProcess get(TONARIC_CLI, {"get", "--port", paced.pty.path(), out});
    ASSERT_TRUE(get.WaitForOutput("Progress 3/229"));
    EXPECT_EQ(get.Stop(SIGINT, kSignalled), 128 + SIGINT);
    std::string partial = out + c.partialSuffix;
    if (c.partialSuffix.empty()) {
      ASSERT_EQ(std::distance(fs::directory_iterator(tmp), fs::directory_iterator()), 1);
      partial = fs::directory_iterator(tmp)->path().string();
    }
    EXPECT_GE(qs::LibraryFromBankFile(Read(partial)).programs.size(), 3u) << partial;
    fs::remove(partial);
    EXPECT_EQ(Others({"tmp"}), std::vector<std::string>{});
  }
  if (oldTmp) setenv("TMPDIR", kept.c_str(), 1);
  else unsetenv("TMPDIR");
}

TEST_F(Disk, ASecondSignalWhileThePartialIsWrittenLeavesNoTemporaryFile) {
  const std::string out = Path("bank.syx");
  for (int delayUs : {0, 200, 500, 1000, 1500, 2000, 3000, 4000, 6000, 8000, 12000, 16000}) {
    SCOPED_TRACE(delayUs);
    PacedPty paced;
    ASSERT_TRUE(paced.pty.ok());
    qs::ToolProcess get(TONARIC_CLI, {"get", "--port", paced.pty.path(), out});
    ASSERT_TRUE(get.WaitForOutput("Progress 3/229"));
    get.Signal(SIGINT);
    usleep(useconds_t(delayUs));
    const int status = get.Stop(SIGTERM, kSignalled);
    EXPECT_TRUE(status == 128 + SIGINT || status == 128 + SIGTERM) << status;
    // Either the partial is whole or there is none.
    if (fs::exists(out + ".partial")) {
      EXPECT_GE(qs::LibraryFromBankFile(Read(out + ".partial")).programs.size(), 3u);
    }
    fs::remove(out + ".partial");
    EXPECT_EQ(Others({}), std::vector<std::string>{});
  }
}

}  // namespace
