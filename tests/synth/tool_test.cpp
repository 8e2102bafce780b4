// virtual-qs reached from this process through the real transports: a pseudo-terminal
// and JACK MIDI ports.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/link/Connection.h"
#include "data/Codec.h"
#include "data/SysExCatalogue.h"
#include "link/ThreadSanitizer.h"
#include "synth/ToolProcess.h"
#include "synth/VirtualQS.h"
#include "transfer/core/BankTransfer.h"
#include "transfer/core/TransferEngine.h"

namespace qs {
namespace {

std::string RequestProgramName(Connection& link, std::uint8_t slot) {
  if (link.SendSysExToQS(BuildProgramRequest(slot).data()) != 0) return "(not sent)";
  std::uint8_t buf[kProgramDumpSize];
  if (link.GetSysExFromQS(buf, sizeof buf) != 0) return "(no reply)";
  std::uint8_t program[kProgramSize];
  if (!UnpackReply({RecordKind::Program, slot}, buf, sizeof buf, program)) return "(other reply)";
  char name[kNameLength + 1];
  LireNomProgram(program, name);
  return name;
}

TEST(VirtualQSTool, ServesABankFileOnAPseudoTerminal) {
  std::vector<std::uint8_t> p(kProgramSize, 0);
  EcrireNomProgram(p.data(), "Tool Bank");
  const SysExMessage file = BuildProgramDump(3, p.data());
  const std::string bank = ::testing::TempDir() + "/tool_bank_" + std::to_string(getpid());
  std::ofstream(bank, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));

  ToolProcess tool({"--serial", "--bank", bank, "--fault", "wrong-slot@1"});
  const std::string path = tool.ReadLine();
  ASSERT_EQ(path.rfind("/dev/", 0), 0u) << path;
  Connection link;
  int alerts = 0;
  link.SetTransmissionErrorHandler([&] { ++alerts; });
  ASSERT_EQ(link.ChangeConnectionType(path), 0);
  EXPECT_EQ(link.GetConnectionType(), Connection::kSerial);

  EXPECT_EQ(RequestProgramName(link, 3), "Tool Bank");
  EXPECT_TRUE(tool.WaitFor("received program request 3 (8 bytes)"));
  EXPECT_TRUE(tool.WaitFor("answered program dump 3 (408 bytes)"));
  EXPECT_EQ(RequestProgramName(link, 3), "(other reply)");  // the fault hits request 1
  EXPECT_EQ(RequestProgramName(link, 4), "Grand 5");        // the default bank elsewhere
  EXPECT_EQ(alerts, 0);
  std::remove(bank.c_str());
}

// What live editing sends is printed as the tool receives it: a parameter edit, an
// edit-buffer request and its answer, a note.
TEST(VirtualQSTool, LogsParameterEditsEditRequestsAndNotes) {
  ToolProcess tool({"--serial"});
  const std::string path = tool.ReadLine();
  Connection link;
  ASSERT_EQ(link.ChangeConnectionType(path), 0);
  const SysExMessage edit = BuildParameterEdit(
      {.mode = EditMode::Mix, .function = 1, .channel = 2, .pot = 0, .value = 64});
  ASSERT_EQ(link.SendSysExToQS(edit.data()), 0);
  EXPECT_TRUE(tool.WaitFor("received parameter edit mix function 1 page 0 pot 0 channel 3 value 64"));
  ASSERT_EQ(link.SendSysExToQS(BuildProgramEditRequest().data()), 0);
  EXPECT_TRUE(tool.WaitFor("received program edit request 0 (8 bytes)"));
  EXPECT_TRUE(tool.WaitFor("answered program edit dump (408 bytes)"));
  const std::uint8_t on[] = {0x95, 60, 100};
  ASSERT_EQ(link.SendShortToQS(on, 3), 0);
  EXPECT_TRUE(tool.WaitFor("received note on 60 velocity 100 channel 6"));
}

TEST(VirtualQSTool, ServesJackMidiPortsOfTheGivenName) {
  if (kUnderThreadSanitizer) GTEST_SKIP() << "JACK cannot keep its cycles under ThreadSanitizer";
  const std::string name = "QS tool " + std::to_string(getpid());
  ToolProcess tool({"--midi", name});
  const std::string first = tool.ReadLine();
  if (first.rfind(name, 0) != 0) {
    if (std::getenv("JACK_DEFAULT_SERVER")) FAIL() << "virtual-qs --midi did not start";
    GTEST_SKIP() << "no MIDI system here";
  }
  Connection link;
  ASSERT_EQ(link.ChangeConnectionType(name), 0);
  EXPECT_EQ(link.GetConnectionType(), Connection::kMidi);
  EXPECT_EQ(RequestProgramName(link, 127), "Harp 8");
  EXPECT_TRUE(tool.WaitFor("answered program dump 127 (408 bytes)"));
}

// A peer that dies in the middle of a send: the send fails naming the port, and says
// sent only what left before (the port had queued the whole bank).
TEST(VirtualQSTool, ASendToAPeerThatDiesFailsAndTellsOnlyWhatLeft) {
  if (kUnderThreadSanitizer) GTEST_SKIP() << "JACK cannot keep its cycles under ThreadSanitizer";
  const std::string name = "QS Kill " + std::to_string(getpid());
  ToolProcess tool({"--midi", name});
  if (tool.ReadLine().rfind(name, 0) != 0) {
    if (std::getenv("JACK_DEFAULT_SERVER")) FAIL() << "virtual-qs --midi did not start";
    GTEST_SKIP() << "no MIDI system here";
  }
  Connection link;
  ASSERT_EQ(link.ChangeConnectionType(name), 0);
  if (link.MessagesOut() < 0) GTEST_SKIP() << "not a JACK port";
  MemoryLibrary lib;
  for (int i = 0; i < 128; ++i)
    lib.programs.push_back({Record(kProgramSize, std::uint8_t(i)), Record(kEffectSize, std::uint8_t(i))});
  for (int i = 0; i < 100; ++i) lib.mixes.push_back(Record(kMixSize, std::uint8_t(i)));
  lib.globals.push_back(Record(kGlobalSize, 1));
  std::ostringstream progress;
  int result = kResultOK;
  std::thread sending([&] { result = SendBankToQS(link, lib, progress); });
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  EXPECT_GT(tool.Stop(SIGKILL, std::chrono::milliseconds(3000)), 0);
  sending.join();
  EXPECT_EQ(result, kResultError);
  EXPECT_NE(lib.failure.find("the MIDI port " + name + " went away"), std::string::npos)
      << lib.failure;
  // Some 0.8 s at the MIDI rate: a few program items, far from the whole bank.
  EXPECT_LT(lib.StepsSent(), 20);
  EXPECT_EQ(progress.str().find("global data"), std::string::npos) << progress.str();
}

TEST(VirtualQSTool, RefusesBadArgumentsAndSaysWhy) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{}, "choose --serial or --midi NAME"},
      {{"--serial", "--midi", "x"}, "not both"},
      {{"--serial", "--fault", "sometimes"}, "unknown fault \"sometimes\""},
      {{"--serial", "--pace", "0"}, "--pace takes a number from 0.01 to 1000"},
      {{"--serial", "--pace", "nan"}, "not \"nan\""},
      {{"--serial", "--pace", "inf"}, "not \"inf\""},
      {{"--serial", "--pace", "1e999"}, "not \"1e999\""},
      {{"--serial", "--pace", "1e-300"}, "not \"1e-300\""},
      {{"--serial", "--late", "99999999999999999999"}, "--late takes milliseconds"},
      {{"--serial", "--late", "abc"}, "--late takes milliseconds"},
      {{"--serial", "--late", "-5"}, "not \"-5\""},
      {{"--serial", "--fault", "late@abc"}, "after @ comes the number of the request"},
      {{"--serial", "--fault", "late@-3"}, "after @ comes the number of the request"},
      {{"--serial", "--bogus"}, "unknown argument \"--bogus\""},
      {{"--serial", "--bank", "/nonexistent/bank.syx"}, "cannot read the bank file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    ToolProcess tool(c.args, true);
    const std::string first = tool.ReadLine(std::chrono::milliseconds(2000));
    EXPECT_NE(first.find(c.says), std::string::npos) << first;
    EXPECT_EQ(first.rfind("/dev/", 0), std::string::npos);  // it never started serving
    EXPECT_GT(tool.Wait(), 0);
  }
}

// One missed, cut or garbled reply is asked for again: the get completes with every
// slot.
TEST(VirtualQSTool, AGetThroughOneFaultCompletesWithEverySlot) {
  struct Case {
    const char* fault;
    const char* said;  // empty: nothing to ask again
  };
  const Case cases[] = {
      {"no-reply@3", "slot 1 (effect): asking again"},
      {"cut@5", "slot 2 (effect): asking again"},
      {"garbage@7", ""},
  };
  const VirtualQS own;  // the bank the tool starts with
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ToolProcess tool({"--serial", "--fault", c.fault});
    const std::string path = tool.ReadLine();
    Connection link;
    ASSERT_EQ(link.ChangeConnectionType(path), 0);
    MemoryLibrary lib;
    std::ostringstream progress;
    ASSERT_EQ(GetBankFromQS(link, GetOptions{}, lib, progress), kResultOK) << lib.failure;
    ASSERT_EQ(lib.programs.size(), 128u);
    for (int s = 0; s < 128; ++s) {
      EXPECT_EQ(*lib.programs[s].program, Record(own.programs[s].begin(), own.programs[s].end()));
      EXPECT_EQ(*lib.programs[s].effect, Record(own.effects[s].begin(), own.effects[s].end()));
    }
    ASSERT_EQ(lib.mixes.size(), 100u);
    for (int s = 0; s < 100; ++s)
      EXPECT_EQ(lib.mixes[s], Record(own.mixes[s].begin(), own.mixes[s].end()));
    EXPECT_EQ(lib.globals.size(), 1u);
    EXPECT_EQ(lib.said, *c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{});
  }
}

// A log that nobody reads (a stopped reader of a pipe) holds up neither the instrument
// nor its end: the lines it cannot take are dropped and counted.
TEST(VirtualQSTool, ALogNobodyReadsStopsNeitherTheServingNorTheSignals) {
  ToolProcess tool({"--serial"});
  const std::string path = tool.ReadLine();
  ASSERT_EQ(path.rfind("/dev/", 0), 0u) << path;
  // The smallest pipe the system gives: a few dozen lines fill it.
  fcntl(tool.OutputFd(), F_SETPIPE_SZ, 4096);
  Connection link;
  ASSERT_EQ(link.ChangeConnectionType(path), 0);
  auto rounds = [&](int n) {
    for (int round = 0; round < n; ++round) {
      for (std::uint8_t slot = 0; slot < 128; ++slot)
        ASSERT_NE(RequestProgramName(link, slot).front(), '(') << int(slot);
      for (std::uint8_t slot = 0; slot < 100; ++slot) {
        ASSERT_EQ(link.SendSysExToQS(BuildMixRequest(slot).data()), 0);
        std::uint8_t buf[kMixDumpSize];
        ASSERT_EQ(link.GetSysExFromQS(buf, sizeof buf), 0) << int(slot);
      }
    }
  };
  // Some 3,600 lines, more than the pipe and the log's own queue hold.
  rounds(8);
  // Read again, the log tells how many lines it had to drop.
  EXPECT_TRUE(tool.WaitFor("lines of this log were dropped: it was not read fast enough"));
  // Stuck again in a write to the full pipe, it still ends at a signal.
  rounds(2);
  EXPECT_EQ(tool.Stop(SIGTERM, std::chrono::milliseconds(3000)), 0);
}

}  // namespace
}  // namespace qs
