// tonaric-cli get and send against the virtual QS on a pseudo-terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>

#include "PtyQS.h"
#include "cli/TransferCommands.h"
#include "support/TestFolder.h"
#include "synth/VirtualQS.h"
#include "transfer/core/AskForReply.h"
#include "transfer/core/BankTransfer.h"

namespace {

using qs::VirtualQS;
namespace fs = std::filesystem;

// Reads raw bytes without skipping whitespace. A file that cannot be opened gives an empty vector,
// so a comparison with expected content fails instead of throwing.
std::vector<std::uint8_t> ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Runs the command functions in this process against an instrument served by a PtyQS thread. That
// thread and the test share synth_, so mutex_ must be held while the thread may be using it.
class CliTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fixture::TestFolder("tonaric-cli");
    // PtyQS knows nothing of the mutex: it reaches the instrument only through this function,
    // which takes the lock around each access.
    pty_ = std::make_unique<qs::test::PtyQS>([this](const std::function<void(VirtualQS&)>& f) {
      std::lock_guard<std::mutex> lock(mutex_);
      f(synth_);
    });
  }
  void TearDown() override {
    // Ends and joins the serving thread before the rest of the fixture goes, since its callback
    // uses mutex_ and synth_.
    pty_.reset();
    fs::remove_all(dir_);
  }

  int Run(const std::string& command, std::vector<std::string> args) {
    // Both streams are emptied first, so a test reads only the text of its latest command. Look at
    // the output before calling Run again.
    out_.str("");
    err_.str("");
    return command == "get" ? qs::cli::GetCommand(args, out_, err_)
                            : qs::cli::SendCommand(args, out_, err_);
  }
  std::string Port() const { return pty_->Path(); }
  fs::path File(const char* name) const { return dir_ / name; }

  // A library whose every record differs from the virtual QS's own bank.
  static qs::MemoryLibrary Library() {
    qs::MemoryLibrary lib;
    auto pattern = [](std::size_t n, int seed) {
      qs::Record r(n);
      // Wraps at 256: with seed 3, byte 20 is 20 * 13 + 3 = 263, stored as 7. A changed seed
      // shifts every byte of the record.
      for (std::size_t i = 0; i < n; ++i) r[i] = std::uint8_t(i * 13 + seed);
      return r;
    };
    for (int i = 0; i < 128; ++i)
      lib.programs.push_back({pattern(qs::kProgramSize, i), pattern(qs::kEffectSize, i + 1)});
    for (int i = 0; i < 100; ++i) lib.mixes.push_back(pattern(qs::kMixSize, i + 2));
    lib.globals.push_back(pattern(qs::kGlobalSize, 3));
    return lib;
  }

  fs::path dir_;
  std::mutex mutex_;
  VirtualQS synth_;
  // Declared after mutex_ and synth_, so it is destroyed before them even if TearDown did not
  // reset it.
  std::unique_ptr<qs::test::PtyQS> pty_;
  std::ostringstream out_, err_;
};

// A full round trip: file to instrument, then instrument to a second file, which must match the
// first byte for byte.
TEST_F(CliTransfer, SendThenGetGivesTheSameFile) {
  const qs::MemoryLibrary lib = Library();
  const std::vector<std::uint8_t> bank = qs::BankFileFromLibrary(lib);
  {
    // The inner block closes the stream, so the whole file is written before the command opens it.
    std::ofstream f(File("in.syx"), std::ios::binary);
    f.write(reinterpret_cast<const char*>(bank.data()), std::streamsize(bank.size()));
  }
  ASSERT_EQ(Run("send", {"--port", Port(), File("in.syx").string()}), 0) << err_.str();
  // 128 programs with their effects, 100 mixes and one global record make 229 steps.
  EXPECT_NE(out_.str().find("Progress 229/229"), std::string::npos);
  EXPECT_NE(out_.str().find("Result : OK"), std::string::npos);
  // Dumps are not answered: wait (a while at most) for the last one to be stored.
  auto stored = [&] {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::equal(synth_.global.begin(), synth_.global.end(), lib.globals[0].begin());
  };
  // At most 200 waits of 10 ms, about 2 s. The lock is released between looks so that the serving
  // thread can store.
  for (int i = 0; i < 200 && !stored(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int s = 0; s < 128; ++s)
      EXPECT_TRUE(std::equal(synth_.programs[s].begin(), synth_.programs[s].end(),
                             lib.programs[s].program->begin()));
    // Asked again because the wait may have run out; a timeout then shows up as a failure here.
    EXPECT_TRUE(std::equal(synth_.global.begin(), synth_.global.end(), lib.globals[0].begin()));
  }

  ASSERT_EQ(Run("get", {"--port", Port(), File("out.syx").string()}), 0) << err_.str();
  EXPECT_NE(out_.str().find("Result : OK"), std::string::npos);
  EXPECT_EQ(ReadAll(File("out.syx")), bank);
}

TEST_F(CliTransfer, SendTellsWhatItSkippedAndSendsTheRest) {
  std::vector<std::uint8_t> bank = qs::BankFileFromLibrary(Library());
  // A well-framed SysEx message without the QS header. Placed first, it would stop a reader that
  // gives up at the first stranger before any record was sent.
  const std::vector<std::uint8_t> foreign = {0xF0, 0x43, 0x10, 0x00, 0xF7};
  bank.insert(bank.begin(), foreign.begin(), foreign.end());
  {
    std::ofstream f(File("in.syx"), std::ios::binary);
    f.write(reinterpret_cast<const char*>(bank.data()), std::streamsize(bank.size()));
  }
  ASSERT_EQ(Run("send", {"--port", Port(), File("in.syx").string()}), 0) << err_.str();
  // Compares the whole error text, so any further warning fails the test. Skipping a message still
  // leaves the exit code at 0.
  EXPECT_EQ(err_.str(), "tonaric-cli: " + File("in.syx").string() +
                            ": 1 message skipped (1 not from a QS)\n");
  EXPECT_NE(out_.str().find("Sent programs and effects 0-127, mixes 0-99 and the global data"),
            std::string::npos)
      << out_.str();
}

TEST_F(CliTransfer, GetOnlyTheNamedRanges) {
  ASSERT_EQ(Run("get", {"--port", Port(), "--programs", "1-3", "--global", File("r.syx").string()}),
            0)
      << err_.str();
  // The file is parsed back into a library, whose programs are listed in file order: index 2 is
  // slot 3 of the range 1-3.
  qs::MemoryLibrary got = qs::LibraryFromBankFile(ReadAll(File("r.syx")));
  ASSERT_EQ(got.programs.size(), 3u);
  EXPECT_TRUE(std::equal(synth_.programs[3].begin(), synth_.programs[3].end(),
                         got.programs[2].program->begin()));
  // Naming a program range fetches the effect of each slot as well, though no option asks for
  // effects.
  EXPECT_TRUE(std::equal(synth_.effects[3].begin(), synth_.effects[3].end(),
                         got.programs[2].effect->begin()));
  // Once some records are named, the kinds not named are left out of the file.
  EXPECT_TRUE(got.mixes.empty());
  EXPECT_EQ(got.globals.size(), 1u);
}

// Exit 2 stands for a command line that cannot be accepted, exit 1 for a file or port that cannot
// be opened.
TEST_F(CliTransfer, ErrorsGiveNonZeroExits) {
  struct Case {
    const char* command;
    std::vector<std::string> args;
    int exit;
    const char* says;
  };
  const std::string out = File("x.syx").string();
  const Case cases[] = {
      {"get", {out}, 2, "--port is required"},
      {"get", {"--port", Port()}, 2, "a file is required"},
      {"get", {"--port", Port(), "--programs", "1-4x", out}, 2, "Try this 1-45;48-."},
      // A range that names nothing or slots the bank does not have is refused before
      // anything is sent, with the valid form.
      {"get", {"--port", Port(), "--programs", "", out}, 2, "no slot is named"},
      {"get", {"--port", Port(), "--programs", "5-3", out}, 2, "runs backwards"},
      {"get", {"--port", Port(), "--programs", "128", out}, 2, "from 0 to 127"},
      {"get", {"--port", Port(), "--programs", "200-300", out}, 2, "from 0 to 127"},
      {"get", {"--port", Port(), "--mixes", "95-100", out}, 2, "from 0 to 99"},
      {"get", {"--port", Port(), "--mixes", "1 2", out}, 2, "N, N-M or N-"},
      {"get", {"--port", Port(), "--bogus", out}, 2, "unknown option"},
      {"send", {"--port", Port(), File("missing.syx").string()}, 1, "cannot read"},
      {"get", {"--port", (dir_ / "no-such-port").string(), out}, 1, "cannot open port"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    EXPECT_EQ(Run(c.command, c.args), c.exit);
    EXPECT_NE(err_.str().find(c.says), std::string::npos) << err_.str();
    // The cases share one output path, so a file left by any of them would show here; a refused
    // command must not create even an empty one.
    EXPECT_FALSE(fs::exists(out));
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // The instrument saw no request at all: every refusal came before anything was asked of it.
  EXPECT_EQ(synth_.requestCount, 0);
}

TEST_F(CliTransfer, AGetThatCannotWriteItsFileKeepsWhatArrivedAndSaysWhere) {
  // Neither OUT's folder nor OUT.partial can be written: a new file in the temporary
  // folder holds what arrived.
  ASSERT_EQ(setenv("TMPDIR", dir_.c_str(), 1), 0);
  // The parent folders do not exist, so OUT and OUT.partial beside it both fail to open.
  const fs::path out = dir_ / "no" / "such" / "folder" / "out.syx";
  EXPECT_EQ(Run("get", {"--port", Port(), "--programs", "0-2", "--global", out.string()}), 1);
  // TearDown removes the folder TMPDIR points to, so the variable must not outlive this test in
  // the process.
  unsetenv("TMPDIR");
  EXPECT_NE(err_.str().find("cannot write " + out.string()), std::string::npos) << err_.str();
  // The kept file's name goes on after "partial-" with a part the test does not know, so it is
  // looked up by its beginning.
  fs::path kept;
  for (const auto& e : fs::directory_iterator(dir_))
    if (e.path().filename().string().rfind("out.syx.partial-", 0) == 0) kept = e.path();
  ASSERT_FALSE(kept.empty()) << err_.str();
  EXPECT_NE(err_.str().find("received records kept in " + kept.string()), std::string::npos);
  qs::MemoryLibrary got = qs::LibraryFromBankFile(ReadAll(kept));
  EXPECT_EQ(got.programs.size(), 3u);
  EXPECT_EQ(got.globals.size(), 1u);
}

// The older backup may be replaced only by a complete get. When one slot stays silent, the records
// that did arrive go to OUT.partial and the backup keeps its bytes.
TEST_F(CliTransfer, AFailedGetKeepsAnOlderBackupAndSavesWhatCame) {
  const std::vector<std::uint8_t> older = {0xF0, 0xF7};
  {
    std::ofstream f(File("b.syx"), std::ios::binary);
    f.write(reinterpret_cast<const char*>(older.data()), 2);
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    synth_.options.fault = qs::Fault::kNoReply;
    // Requests count from 0 and each slot takes two, program then effect: slots 0 to 2 use
    // requests 0 to 5, so 6 asks for program 3.
    synth_.options.faultRequest = 6;  // program 3, and the two tries after
    // The fault must last for every try; with one fewer, the last repeat would be answered and the
    // get would succeed.
    synth_.options.faultCount = qs::kTries;
  }
  // A file of the user's that happens to bear a temporary-looking name is left alone.
  const std::vector<std::uint8_t> mine = {'m', 'i', 'n', 'e'};
  for (const char* name : {"b.syx.tmp", "b.syx.partial.tmp"}) {
    std::ofstream f(File(name), std::ios::binary);
    f.write(reinterpret_cast<const char*>(mine.data()), 4);
  }
  EXPECT_EQ(Run("get", {"--port", Port(), File("b.syx").string()}), 1);
  EXPECT_EQ(ReadAll(File("b.syx.tmp")), mine);
  EXPECT_EQ(ReadAll(File("b.syx.partial.tmp")), mine);
  EXPECT_NE(out_.str().find("Result : Error"), std::string::npos);
  EXPECT_NE(err_.str().find("OUPS!!! Transmission error.\nslot 3: no answer, asked 3 times\n"),
            std::string::npos)
      << err_.str();
  EXPECT_EQ(ReadAll(File("b.syx")), older);
  qs::MemoryLibrary partial = qs::LibraryFromBankFile(ReadAll(File("b.syx.partial")));
  // Slots 0, 1 and 2 were complete before the failure.
  EXPECT_EQ(partial.programs.size(), 3u);
}

// A far end that answers every byte it gets with bytes that are no message at all.
class GarblingPty {
 public:
  GarblingPty() {
    // One burst of four bytes goes out for each read of up to 64 bytes. The noise holds neither F0
    // nor F7, so no message can start or end in it.
    thread_ = std::thread([this, master = pty_.Master()] {
      const std::uint8_t noise[] = {0x12, 0x34, 0x56, 0x78};
      while (!stop_) {
        pollfd p{master, POLLIN, 0};
        // The 20 ms limit lets the loop notice stop_ even when nothing arrives, so the destructor
        // waits only briefly.
        if (poll(&p, 1, 20) <= 0) continue;
        std::uint8_t buf[64];
        if (read(master, buf, sizeof buf) > 0 && write(master, noise, sizeof noise) < 0) return;
      }
    });
  }
  ~GarblingPty() {
    stop_ = true;
    // The thread must end before pty_ is destroyed, as it still polls and writes to the master
    // side.
    if (thread_.joinable()) thread_.join();
  }
  const std::string& Path() const { return pty_.Path(); }

 private:
  fixture::Pty pty_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Tells three outcomes apart: a proper answer, silence, and bytes that are no answer. The last two
// both exit with 1, so only the text separates them.
TEST_F(CliTransfer, PingSaysWhetherTheQSAnswered) {
  std::ostringstream out, err;
  EXPECT_EQ(qs::cli::PingCommand({"--port", Port()}, out, err), 0) << err.str();
  EXPECT_EQ(out.str().rfind("The QS answered in ", 0), 0u) << out.str();
  EXPECT_NE(out.str().find(" ms."), std::string::npos);

  // Silent: the things to check.
  {
    std::lock_guard<std::mutex> lock(mutex_);
    synth_.options.fault = qs::Fault::kNoReply;
  }
  // These streams are local and Run does not clear them, so the earlier answer has to be removed
  // before the next text is checked.
  out.str("");
  EXPECT_EQ(qs::cli::PingCommand({"--port", Port()}, out, err), 1);
  for (const char* check : {"Nothing came back", "cables", "the port chosen", "switch",
                            "MIDI Program Select"})
    EXPECT_NE(out.str().find(check), std::string::npos) << check << " in " << out.str();

  GarblingPty garbling;
  out.str("");
  EXPECT_EQ(qs::cli::PingCommand({"--port", garbling.Path()}, out, err), 1);
  // rfind with position 0 matches only at the start, so this must be the first thing printed.
  EXPECT_EQ(out.str().rfind("Something came back that is not a QS answer", 0), 0u) << out.str();

  err.str("");
  EXPECT_EQ(qs::cli::PingCommand({}, out, err), 2);
  EXPECT_NE(err.str().find("--port is required"), std::string::npos);
}

}  // namespace
