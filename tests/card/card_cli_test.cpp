// tonaric-cli's card commands against the virtual-qs program with a card, both run as
// the processes a person starts, over a pseudo-terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "card/CardLink.h"
#include "support/ShellRun.h"
#include "synth/ToolProcess.h"

namespace qs::test {
namespace {

namespace fs = std::filesystem;
using fixture::Ran;

class CardCli : public fixture::ShellTest {
 protected:
  CardCli() : ShellTest("tonaric-card-cli-test") {}
  // Each argument is quoted by itself, so paths with blanks reach the program whole.
  Ran Cli(const std::vector<std::string>& args) const {
    std::string line = fixture::Quote(TONARIC_CLI);
    for (const std::string& a : args) line += " " + fixture::Quote(a);
    return Run(line);
  }
};

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // The temporary stream closes at the end of this statement, so the file is complete before
  // another process opens it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Reads the tool's lines until one holds text, counting those that hold count.
int CountUntil(ToolProcess& tool, const std::string& text, const std::string& count) {
  int n = 0;
  for (std::string line = tool.ReadLine(); !line.empty(); line = tool.ReadLine()) {
    // Counted before the test for text, so the closing line can count too. Lines read here are
    // gone: the next call goes on after them. An empty line ends the search with -1, which cannot
    // be mistaken for a count.
    n += line.find(count) != std::string::npos;
    if (line.find(text) != std::string::npos) return n;
  }
  return -1;
}

// One tool process serves every step, so the card's state and the unread log lines carry over from
// one command to the next; the order of the steps matters.
TEST_F(CardCli, BackupVerifyAndRestoreAgainstTheTool) {
  const std::vector<std::uint8_t> card = CardPattern(2 * kCardSectorSize, 11);
  const std::string cardFile = TempPath("tool-card.img");
  Write(cardFile, card);
  ToolProcess tool({"--serial", "--card", cardFile});
  // The tool's first line names its port. It has to be read before any command can be given one,
  // and before lines are counted.
  const std::string port = tool.ReadLine();
  ASSERT_EQ(port.rfind("/dev/", 0), 0u) << port;

  const std::string image = TempPath("cli.img");
  Ran r = Cli({"card-backup", "--port", port, "--size", "256K", image});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("256 of 256 blocks"), std::string::npos);
  EXPECT_NE(r.out.find("Result : OK"), std::string::npos);
  EXPECT_EQ(ReadBytes(image), card);
  // Sectors and blocks count from 0, so 1/127 is the last of 2 x 128 = 256 blocks. Exactly 256
  // requests also means that no block was asked for twice.
  EXPECT_EQ(CountUntil(tool, "answered card block 1/127", "received card block request"), 256);

  r = Cli({"card-verify", "--port", port, image});
  EXPECT_EQ(r.status, 0) << r.err;

  // A restore asks first: without --yes nothing is sent.
  const std::vector<std::uint8_t> other = Thinned(CardPattern(2 * kCardSectorSize, 12), 4);
  // Thinned with step 4 keeps blocks 1, 5, 9 and so on, and erases the others, block 0 among them.
  const std::string otherFile = TempPath("other.img");
  Write(otherFile, other);
  r = Cli({"card-restore", "--port", port, otherFile});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("256 KB (2 sectors) are erased"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--yes"), std::string::npos);

  // Block 0 of the new image is all erased bytes and is not sent, so the first block to arrive is
  // 0/1. The blank after "0/1" in the text searched for keeps it from matching 0/10.
  r = Cli({"card-restore", "--port", port, "--yes", "--verify", otherFile});
  ASSERT_EQ(r.status, 0) << r.err;
  // The restore without --yes sent nothing: one erase came before the first block.
  EXPECT_EQ(CountUntil(tool, "received card block 0/1 ", "received card erase"), 1);
  // The card now holds the other image. Its block 0 is erased, while the first image's block 0
  // begins with 0x89 (11 x 59 modulo 256), so the first difference is at the very start.
  r = Cli({"card-verify", "--port", port, image});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("blocks differ from the image: block 0 of sector 0"), std::string::npos) << r.err;
  // On its way out the tool puts what its card now holds into the card's file.
  EXPECT_EQ(tool.Stop(SIGTERM, std::chrono::seconds(10)), 0);
  // Read only after the tool has ended, since the file is written on its way out.
  EXPECT_EQ(ReadBytes(cardFile), other);
  for (const std::string& f : {cardFile, image, otherFile}) fs::remove(f);
}

TEST_F(CardCli, ACardFileThatCannotBeWrittenBackStaysAsItWas) {
  const std::vector<std::uint8_t> card = CardPattern(kCardSectorSize, 14);
  const std::string cardFile = TempPath("readonly-card.img");
  Write(cardFile, card);
  // Set before the tool starts: the file can still be read as the card's content, but not written
  // at the end.
  fs::permissions(cardFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ToolProcess tool({"--serial", "--card", cardFile}, true);
  const std::string port = tool.ReadLine();
  const std::string image = TempPath("new.img");
  Write(image, CardPattern(kCardSectorSize, 15));
  // The restore itself succeeds, as it changes the card the tool holds and not the file. The
  // failure shows only in the tool's exit status and message.
  ASSERT_EQ(Cli({"card-restore", "--port", port, "--yes", image}).status, 0);
  EXPECT_EQ(tool.Stop(SIGTERM, std::chrono::seconds(10)), 1);
  EXPECT_TRUE(tool.WaitFor("could not be written back to " + cardFile));
  EXPECT_EQ(ReadBytes(cardFile), card);
  fs::permissions(cardFile, fs::perms::owner_write, fs::perm_options::add);
  for (const std::string& f : {cardFile, image}) fs::remove(f);
}

TEST_F(CardCli, RefusalsAreNamed) {
  {
    // Here --card takes a size instead of a file. The braces end this tool before the next case
    // starts its own.
    ToolProcess tool({"--serial", "--card", "1M", "--card-protected"});
    const std::string port = tool.ReadLine();
    const std::string image = TempPath("protected.img");
    Write(image, CardPattern(kCardSectorSize, 13));
    const Ran r = Cli({"card-restore", "--port", port, "--yes", image});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("write-protected"), std::string::npos) << r.err;
    EXPECT_TRUE(tool.WaitFor("answered card NACK 1 (write protected)"));
    fs::remove(image);
  }
  {
    ToolProcess tool({"--serial"});
    const std::string port = tool.ReadLine();
    const std::string image = TempPath("none.img");
    const Ran r = Cli({"card-backup", "--port", port, "--size", "1M", image});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no Flash card"), std::string::npos) << r.err;
    // A refused backup leaves neither the image nor a partial file behind.
    EXPECT_FALSE(fs::exists(image));
    EXPECT_FALSE(fs::exists(image + ".partial"));
  }
  // A --card value that cannot be used ends the tool with 1; --card-protected without --card is a
  // wrong command line and gives 2.
  ToolProcess badCard({"--serial", "--card", "3 cards"});
  EXPECT_EQ(badCard.Wait(), 1);
  ToolProcess lone({"--serial", "--card-protected"});
  EXPECT_EQ(lone.Wait(), 2);
  // Each line breaks one rule of usage: 100K is no whole number of 128K sectors, 65 sectors is one
  // above the limit, the third names no port, verify takes no --yes, and restore takes one file.
  // Status 2 tells these from a failed transfer, which gives 1.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"card-backup", "--port", "/dev/null", "--size", "100K", "x"},
        {"card-backup", "--port", "/dev/null", "--sectors", "65", "x"},
        {"card-backup", "x"},
        {"card-verify", "--port", "/dev/null", "--yes", "x"},
        {"card-restore", "--port", "/dev/null", "a", "b"}})
    EXPECT_EQ(Cli(args).status, 2) << args[0] << " " << args.back();
}

}  // namespace
}  // namespace qs::test
