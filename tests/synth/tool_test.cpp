// virtual-qs reached from this process through the real transports: a pseudo-terminal
// and JACK MIDI ports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/link/Connection.h"
#include "data/Codec.h"
#include "data/SysExCatalogue.h"
#include "link/ThreadSanitizer.h"
#include "synth/ToolProcess.h"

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

TEST(VirtualQSTool, RefusesBadArguments) {
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {}, {"--serial", "--midi", "x"}, {"--serial", "--fault", "sometimes"},
           {"--serial", "--pace", "0"}, {"--serial", "--bank", "/nonexistent/bank.syx"}}) {
    ToolProcess tool(args);
    EXPECT_EQ(tool.ReadLine(std::chrono::milliseconds(2000)), "");
    EXPECT_GT(tool.Wait(), 0);
  }
}

}  // namespace
}  // namespace qs
