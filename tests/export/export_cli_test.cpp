// The three exports as tonaric-cli writes them, read by other programs: the set-up
// file by mido (as a sequencer reads it) and played at its times into virtual-qs on
// JACK; the MIDNAM document by Qt's XML reader; the patch sheet by poppler's
// pdftoppm and pdftotext. And none of them replaces a file without --force.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QXmlStreamReader>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/link/Connection.h"
#include "export/ExportFixture.h"
#include "support/ShellRun.h"
#include "synth/ToolProcess.h"

using namespace exportfixture;
namespace fs = std::filesystem;

namespace qs {
namespace {

using fixture::Quote;
using fixture::Ran;

// Runs tonaric-cli as a user would, through the shell in the test's own directory, and judges the
// files it leaves there. SetUp writes the fixture bank as bank.syx, and the same bank then
// supplies the expected records, so input and expectation come from one source. ReadWithMido turns
// a set-up file into timed messages, which one test measures for order and spacing and another
// sends to a running virtual-qs. The exit status is part of what is tested: 0 for an export, 1 for
// a refusal to overwrite, 2 for a sheet extension that is not accepted.
class ExportCli : public fixture::ShellTest {
 protected:
  ExportCli() : ShellTest("tonaric-export-test") {}
  void SetUp() override {
    ShellTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so its failure has to
    // be looked for here before the bank is written.
    if (HasFatalFailure()) return;
    const Bytes file = bank.File();
    std::ofstream(Path("bank.syx"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
  // Binary mode keeps line ends and zero bytes as they are; a file that cannot be opened reads as
  // an empty string.
  static std::string Read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // A shell command line; "cli" names tonaric-cli.
  Ran Sh(const std::string& line) const {
    // Only the directory and the tool's path are quoted. The line itself reaches the shell as
    // written, so callers can use $cli, && and globs, and must quote a semicolon themselves.
    return Run("cd " + Quote(dir) + " && cli=" + Quote(TONARIC_CLI) + "; " + line);
  }

  // The time counts from the start of the file, not from the message before: a gap is the
  // difference of two neighbours, and playback adds the time to one fixed start.
  struct Played {
    double seconds;
    Bytes bytes;
  };
  // The file as mido reads it.
  std::vector<Played> ReadWithMido(const std::string& file, std::string* header, double* end) {
    // The script answers in lines whose first word tells the kind: "file", "end" with a time, and
    // "sysex" with a time and the bytes as hex. Lines of another kind are passed over.
    const Ran r = Sh(std::string("/usr/bin/python3 ") + Quote(READ_MIDI) + " " + Quote(file));
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<Played> out;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::string kind;
      words >> kind;
      if (kind == "file") {
        *header = line;
      } else if (kind == "end") {
        // Without an "end" line the caller's 0 would stay, and the gap after the last message
        // would come out too small and fail.
        words >> *end;
      } else if (kind == "sysex") {
        Played p;
        std::string hex;
        words >> p.seconds >> hex;
        // Two digits make a byte, so "f043" gives 0xF0 at i = 0 and 0x43 at i = 2.
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
          p.bytes.push_back(std::uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
        out.push_back(std::move(p));
      }
    }
    return out;
  }

  Bank bank;
};

// What the set-up of mixes 0-1 holds, in order.
const std::vector<std::pair<int, int>> kSetUpOfMixes01 = {
    {kOpModeSelect, 1}, {kOpProgramDump, 1}, {kOpEffectDump, 1}, {kOpProgramDump, 3},
    {kOpEffectDump, 3}, {kOpMixDump, 0},     {kOpMixDump, 1},    {kOpMixDump, kMixEditBuffer}};

TEST_F(ExportCli, SetUpFileReadsBackInOrderEachMessageSpacedByItsWireTimeAndMore) {
  const Ran r = Sh("$cli setup --tempo 90 bank.syx 0-1 song.mid");
  ASSERT_EQ(r.status, 0) << r.err;
  // Mix 1 plays user program 20, but the bank holds only 0 to 7. The export still succeeds and
  // tells of the gap on the error stream.
  EXPECT_NE(r.err.find("user program 20"), std::string::npos) << "the missing program is told";
  std::string header;
  double end = 0;
  const auto played = ReadWithMido(Path("song.mid"), &header, &end);
  EXPECT_EQ(header, "file 0 1");
  ASSERT_EQ(played.size(), kSetUpOfMixes01.size());
  for (std::size_t i = 0; i < played.size(); ++i) {
    const Bytes& m = played[i].bytes;
    // The opcode and number are read by index below, so a short message must stop the test first.
    // Eight bytes is the length of the mode select.
    ASSERT_GE(m.size(), 8u);
    EXPECT_EQ(m.front(), 0xF0);
    EXPECT_EQ(m.back(), 0xF7);
    EXPECT_EQ(m[kOpcodeIndex], kSetUpOfMixes01[i].first) << i;
    EXPECT_EQ(m[kNumberIndex], kSetUpOfMixes01[i].second) << i;
    // The last message has no successor, so its gap runs to the end of the file, which must
    // therefore leave it time to arrive as well.
    const double next = i + 1 < played.size() ? played[i + 1].seconds : end;
    // MIDI sends 31250 bits a second and ten bits a byte. The 8-byte mode select thus takes 2.56
    // ms, and the next message may start no sooner than 52.56 ms after it. The 2e-6 allows for
    // rounding in the times read.
    const double wire = double(m.size()) * 10 / 31250;
    EXPECT_GE(next - played[i].seconds, wire + 0.050 - 2e-6) << "message " << i;
  }
  EXPECT_EQ(played[0].seconds, 0.0);
  EXPECT_EQ(played[3].bytes, BuildProgramDump(3, bank.programs[3].data()));
}

TEST_F(ExportCli, SetUpPlayedAtItsTimesIntoTheQsLeavesItsMemoryAsTheSetUpSays) {
  ASSERT_EQ(Sh("$cli setup bank.syx '1;0' song.mid").status, 0);
  std::string header;
  double end = 0;
  const auto played = ReadWithMido(Path("song.mid"), &header, &end);
  ASSERT_FALSE(played.empty());

  // The process id keeps test runs on the same machine from reaching each other's instrument.
  const std::string name = "QS set-up " + std::to_string(getpid());
  ToolProcess tool({"--midi", name});
  // rfind with position 0 asks whether the line begins with the name. A set JACK_DEFAULT_SERVER
  // makes a failed start an error; without it the test is skipped.
  if (tool.ReadLine().rfind(name, 0) != 0) {
    if (std::getenv("JACK_DEFAULT_SERVER")) FAIL() << "virtual-qs --midi did not start";
    GTEST_SKIP() << "no MIDI system here";
  }
  Connection link;
  ASSERT_EQ(link.ChangeConnectionType(name), 0);
  // Every message sleeps until a time measured from this one start, so delays in sending do not
  // add up.
  const auto start = std::chrono::steady_clock::now();
  for (const Played& p : played) {
    std::this_thread::sleep_until(start + std::chrono::microseconds(std::int64_t(p.seconds * 1e6)));
    ASSERT_EQ(link.SendSysExToQS(p.bytes.data()), 0);
  }
  ASSERT_EQ(link.DrainOutput(), 0);
  EXPECT_TRUE(tool.WaitFor("received mode select 1 (8 bytes)"));

  // Sends a request, reads a reply of the expected size and unpacks it. The steps stop at the
  // first failure and give an empty record, which then shows as a mismatch against the bank's.
  auto request = [&link](const SysExMessage& req, ReplyExpectation expect, std::size_t size) {
    std::vector<std::uint8_t> reply(expect.replySize()), record(size);
    if (link.SendSysExToQS(req.data()) != 0 || link.GetSysExFromQS(reply.data(), reply.size()) != 0 ||
        !UnpackReply(expect, reply.data(), reply.size(), record.data()))
      record.clear();
    return record;
  };
  // Programs 1 and 3 are the ones that the enabled channels of mixes 0 and 1 play and the bank
  // holds.
  for (int slot : {1, 3}) {
    EXPECT_EQ(request(BuildProgramRequest(std::uint8_t(slot)), {RecordKind::Program, std::uint8_t(slot)},
                      kProgramSize),
              bank.programs[std::size_t(slot)])
        << "program " << slot;
    EXPECT_EQ(request(BuildEffectRequest(std::uint8_t(slot)), {RecordKind::Effect, std::uint8_t(slot)},
                      kEffectSize),
              bank.effects[std::size_t(slot)])
        << "effect " << slot;
  }
  for (int slot : {0, 1})
    EXPECT_EQ(request(BuildMixRequest(std::uint8_t(slot)), {RecordKind::Mix, std::uint8_t(slot)}, kMixSize),
              bank.mixes[std::size_t(slot)])
        << "mix " << slot;
  // The first mix named ('1;0' names mix 0 first: the range is read in slot order).
  EXPECT_EQ(request(BuildMixRequest(kMixEditBuffer), {RecordKind::Mix, kMixEditBuffer}, kMixSize),
            bank.mixes[0]);
}

TEST_F(ExportCli, MidnamDocumentParsesWithQtsReaderAndNamesEveryBank) {
  ASSERT_EQ(Sh("$cli midnam bank.syx qs.midnam").status, 0);
  QFile file(QString::fromStdString(Path("qs.midnam")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  // path is the stack of elements now open; it must be empty again at the end.
  QStringList banks, bankSelects, path;
  QString manufacturer, model, user3, gm0;
  int channels = 0, userPatches = 0;
  // Holds the name of the PatchBank opened last, so that each Patch after it can be counted for
  // the right bank.
  QString bank;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement()) path.removeLast();
    if (!xml.isStartElement()) continue;
    path << xml.name().toString();
    const auto a = xml.attributes();
    // readElementText also consumes the end tag, so the loop never sees it and the name has to
    // come off the stack here.
    if (xml.name() == u"Manufacturer") manufacturer = xml.readElementText(), path.removeLast();
    else if (xml.name() == u"Model") model = xml.readElementText(), path.removeLast();
    else if (xml.name() == u"ChannelNameSetAssign") ++channels;
    else if (xml.name() == u"PatchBank") banks << (bank = a.value("Name").toString());
    else if (xml.name() == u"ControlChange" && a.value("Control") == u"0")
      bankSelects << a.value("Value").toString();
    else if (xml.name() == u"Patch") {
      if (bank == u"User") ++userPatches;
      if (bank == u"User" && a.value("ProgramChange") == u"3") user3 = a.value("Name").toString();
      if (bank == u"GenMIDI" && a.value("Number") == u"000") gm0 = a.value("Name").toString();
    }
  }
  // The loop also ends on a syntax error, so this comes before the counts, which would otherwise
  // describe half a document.
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(path, QStringList());
  EXPECT_EQ(manufacturer, "Alesis");
  EXPECT_EQ(model, "QS");
  EXPECT_EQ(channels, 16);
  EXPECT_EQ(banks, (QStringList{"User", "Preset 1", "Preset 2", "Preset 3", "GenMIDI"}));
  EXPECT_EQ(bankSelects, (QStringList{"0", "1", "2", "3", "4"}));
  EXPECT_EQ(userPatches, 8);
  EXPECT_EQ(user3, "DarkClascl");
  EXPECT_FALSE(gm0.isEmpty());
}

TEST_F(ExportCli, PatchSheetPdfRendersAndItsTextHoldsTheBanksNames) {
  ASSERT_EQ(Sh("$cli sheet --paper letter bank.syx sheet.pdf").status, 0);
  // pdftoppm adds the page number to the name it is given, so ls finds out what the file is
  // called.
  const Ran png = Sh("pdftoppm -png -r 60 -f 1 -l 1 sheet.pdf page && ls page*.png");
  ASSERT_EQ(png.status, 0) << png.err;
  const std::string image = Read(Path(png.out.substr(0, png.out.find('\n'))));
  ASSERT_GT(image.size(), 1000u);
  // A PNG file begins with the byte 0x89, and the letters follow it.
  EXPECT_EQ(image.substr(1, 3), "PNG");
  const Ran text = Sh("pdftotext -layout sheet.pdf -");
  ASSERT_EQ(text.status, 0) << text.err;
  for (const char* word : {"Patch sheet: bank.syx", "Bank 1 programs", "DarkClascl", "TineString",
                           "Keyboard + drum", "Song One", "Rave Knave (User 1)", "Page 1 of 1"})
    EXPECT_NE(text.out.find(word), std::string::npos) << word;
  // Letter is 8.5 by 11 inches, at 72 points to the inch.
  EXPECT_NE(Sh("pdfinfo sheet.pdf").out.find("612 x 792"), std::string::npos) << "Letter";

  // The extension alone picks the format here, which is why sheet.txt below is refused.
  ASSERT_EQ(Sh("$cli sheet bank.syx sheet.html && $cli sheet bank.syx sheet.csv").status, 0);
  EXPECT_NE(Read(Path("sheet.html")).find("<td>DarkClascl</td>"), std::string::npos);
  EXPECT_NE(Read(Path("sheet.csv")).find("1,Mix,0,Song One,"), std::string::npos);
  EXPECT_EQ(Sh("$cli sheet bank.syx sheet.txt").status, 2);
}

TEST_F(ExportCli, NoExportReplacesAFileWithoutForce) {
  for (const std::string command :
       {"setup bank.syx 0 out", "midnam bank.syx out", "sheet bank.syx out.pdf"}) {
    // The output name must be the last word of each command. The option goes in after the first,
    // so "midnam bank.syx out" becomes "midnam --force bank.syx out".
    const std::string out = command.substr(command.rfind(' ') + 1);
    std::ofstream(Path(out)) << "keep";
    const Ran refused = Sh("$cli " + command);
    EXPECT_EQ(refused.status, 1) << command;
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << command;
    EXPECT_EQ(Read(Path(out)), "keep") << command;
    const std::string forced = command.substr(0, command.find(' ')) + " --force" +
                               command.substr(command.find(' '));
    EXPECT_EQ(Sh("$cli " + forced).status, 0) << forced;
    EXPECT_NE(Read(Path(out)), "keep") << forced;
  }
}

}  // namespace
}  // namespace qs
