/*
 * Runs the card backup, restore and verify commands from their argument words to an exit status.
 * The three share Run, which parses the words into CardArgs, loads the image where one is needed,
 * opens the port and hands a CardEngine to a small job function chosen by the command. While the
 * job runs, the engine reports through StreamReport, which keeps a progress line on out and puts
 * warnings on err. What can be refused without the instrument is refused before the port is
 * opened. The Row functions at the end bind the same commands to the standard streams.
 */
#include "cli/CardCommands.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <ostream>

#include "app/link/Connection.h"
#include "cli/CliCommand.h"
#include "cli/SignalCancel.h"
#include "cli/TransferCommands.h"
#include "transfer/core/CardImageFile.h"
#include "transfer/core/CardTransfer.h"

namespace qs::cli {

namespace {

// The words of one call, usable only while error is empty.
struct CardArgs {
  std::string port;
  std::string image;
  int sectors = kCardMaxSectors;  // the QS cannot tell: the largest card by default
  bool resume = false, verify = false, yes = false;
  std::string error;
};

enum Command { kBackup, kRestore, kVerify };

// Reads the words left to right and stops at the first error, so the message names the earliest
// mistake. An option is matched only for the commands that take it: --yes given to a backup falls
// through to the unknown option branch.
CardArgs Parse(const std::vector<std::string>& args, Command command) {
  CardArgs a;
  for (std::size_t i = 0; i < args.size() && a.error.empty(); ++i) {
    const std::string& w = args[i];
    // Takes the next word whatever it looks like and moves i past it, so the loop does not read it
    // again: "--port --yes" makes "--yes" the port name.
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) {
        a.error = w + " needs a value";
        return {};
      }
      return args[++i];
    };
    if (w == "--port") {
      a.port = value();
    } else if (command == kBackup && w == "--size") {
      const std::string v = value();
      const auto size = ParseCardSize(v);
      // The check on error keeps the "needs a value" message from being replaced by this one.
      if (a.error.empty() && !size)
        a.error = "bad --size \"" + v + "\": give 1M, 2M, 4M or 8M, or whole sectors of 128K";
      if (size) a.sectors = int(*size / kCardSectorSize);
    } else if (command == kBackup && w == "--sectors") {
      const std::string v = value();
      const int n = std::atoi(v.c_str());
      // atoi stops at the first character that is no digit, so the number is turned back into text
      // and compared: "8x", "08" and "+8" all read as 8 but are refused.
      if (a.error.empty() && (n < 1 || n > kCardMaxSectors || std::to_string(n) != v))
        a.error = "bad --sectors \"" + v + "\": a card has 1 to 64 sectors of 128 KB";
      a.sectors = n;
    } else if (command != kVerify && w == "--resume") {
      a.resume = true;
    } else if (command == kRestore && w == "--verify") {
      a.verify = true;
    } else if (command == kRestore && w == "--yes") {
      // A lone "-" is too short for this branch and is taken as the image name.
      a.yes = true;
    } else if (w.size() > 1 && w[0] == '-') {
      a.error = "unknown option " + w;
    } else if (a.image.empty()) {
      a.image = w;
    } else {
      a.error = "one image only";
    }
  }
  if (!a.error.empty()) return a;
  if (a.port.empty()) a.error = "--port is required";
  else if (a.image.empty()) a.error = "an image file is required";
  return a;
}

// Progress on one line rewritten in place; warnings on lines of their own.
class StreamReport : public CardReport {
 public:
  // Both streams are kept by reference and must outlive the report.
  StreamReport(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
  // At most ten lines a second, and the last block's.
  void Progress(const CardProgress& p) override {
    const auto now = std::chrono::steady_clock::now();
    // A change of phase and the last block get through at once; other calls are dropped until 100
    // ms after the last line drawn.
    if (p.blocksDone < p.blocksTotal && p.phase == phase_ && now < next_) return;
    next_ = now + std::chrono::milliseconds(100);
    phase_ = p.phase;
    // The carriage return draws over the previous line, and the trailing spaces wipe up to three
    // characters left over from a longer one.
    out_ << "\r" << p.phase << ": " << CardProgressText(p) << "   " << std::flush;
    shown_ = true;
  }
  void Warning(const std::string& text) override {
    // Without this the warning would run on from the unfinished progress line on a terminal.
    EndLine();
    err_ << "warning: " << text << std::endl;
  }
  void EndLine() {
    if (shown_) out_ << std::endl;
    shown_ = false;
  }

 private:
  std::ostream& out_;
  std::ostream& err_;
  bool shown_ = false;
  std::string phase_;
  std::chrono::steady_clock::time_point next_{};
};

bool ReadImage(const std::string& path, std::vector<std::uint8_t>* bytes, std::ostream& err) {
  std::string why;
  if (ReadCardImage(path, bytes, &why)) return true;
  err << why << std::endl;
  return false;
}

using Job = CardResult (*)(CardEngine&, const CardArgs&, const std::vector<std::uint8_t>&);

// The path common to the three commands. The job gets an empty image for a backup, where the image
// file is the output and is not read here.
int Run(Command command, const std::vector<std::string>& args, std::ostream& out,
        std::ostream& err, Job job) {
  const CardArgs a = Parse(args, command);
  if (!a.error.empty()) {
    err << "tonaric-cli: " << a.error << std::endl;
    return kUsageError;
  }
  std::vector<std::uint8_t> image;
  if (command != kBackup && !ReadImage(a.image, &image, err)) return 1;
  // Asked after the image is read, because the question states its size, and before the port is
  // opened, so nothing can reach the card without --yes.
  if (command == kRestore && !a.yes) {
    err << CardRestoreQuestion(image.size(), a.image) << "\nNothing was sent: add --yes to go ahead."
        << std::endl;
    return 1;
  }
  Connection link;
  if (OpenPort(link, a.port, err) != 0) return 1;
  StreamReport report(out, err);
  CardResult result;
  {
    // The inner block limits signals and engine to the job: both are gone, engine first, before
    // the result is printed.
    SignalsCancel signals;
    CardEngine engine(link, CancelFlag(), report);
    result = job(engine, a, image);
  }
  report.EndLine();
  if (result.code == kResultOK) {
    out << "Result : OK" << std::endl;
    return 0;
  }
  if (result.code == kResultCanceled) {
    out << "Result : Canceled" << std::endl;
    if (command == kBackup)
      err << "the blocks read so far are kept in " << PartialPath(a.image)
          << "; continue with --resume" << std::endl;
    if (command == kRestore)
      err << "the sectors confirmed so far are noted in " << RestoreProgressPath(a.image)
          << "; continue with --resume" << std::endl;
    // Follows the shell's habit for interrupted programs: SIGINT, signal 2, gives 130. A cancel
    // with no signal recorded gives 1.
    return CancelSignal() != 0 ? 128 + CancelSignal() : 1;
  }
  out << "Result : Error" << std::endl;
  err << result.error << std::endl;
  // After an error the hint appears only if at least one block was read; otherwise there is
  // nothing to continue from.
  if (command == kBackup && result.blocksDone > 0)
    err << "the blocks read so far are kept in " << PartialPath(a.image)
        << "; continue with --resume" << std::endl;
  return 1;
}

}  // namespace

// The lambda captures nothing, which is what lets it convert to the plain function pointer Job;
// all it needs comes in as parameters.
int CardBackupCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return Run(kBackup, args, out, err, [](CardEngine& e, const CardArgs& a, const std::vector<std::uint8_t>&) {
    return e.Backup(a.image, a.sectors, a.resume);
  });
}

int CardRestoreCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return Run(kRestore, args, out, err, [](CardEngine& e, const CardArgs& a, const std::vector<std::uint8_t>& image) {
    return e.Restore(image, a.image, a.verify, a.resume);
  });
}

int CardVerifyCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return Run(kVerify, args, out, err, [](CardEngine& e, const CardArgs&, const std::vector<std::uint8_t>& image) {
    return e.Verify(image);
  });
}

// Has the signature CliCommand::run expects, which leaves no room for the streams.
int CardBackupRow(const std::vector<std::string>& args) {
  return CardBackupCommand(args, std::cout, std::cerr);
}
int CardRestoreRow(const std::vector<std::string>& args) {
  return CardRestoreCommand(args, std::cout, std::cerr);
}
int CardVerifyRow(const std::vector<std::string>& args) {
  return CardVerifyCommand(args, std::cout, std::cerr);
}

}  // namespace qs::cli
