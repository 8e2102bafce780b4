/*
 * Runs the get, send and ping subcommands against an instrument on a named port. Each command
 * checks its words first and returns 2 before a port is touched, then opens the Connection through
 * OpenPort, does its exchange and turns the result into an exit status. A get collects records in
 * a MemoryLibrary and builds the file from it at the end; a send fills a MemoryLibrary from a file
 * before the port opens. Only a get watches for signals, through SignalsCancel, CancelFlag and
 * CancelSignal.
 */
#include "cli/TransferCommands.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <ostream>

#include "app/link/Connection.h"
#include "cli/SignalCancel.h"
#include "library/core/FileAccess.h"
#include "transfer/core/BankTransfer.h"
#include "transfer/core/ConnectionCheck.h"
#include "transfer/core/GetBank.h"
#include "transfer/core/TransferEngine.h"

namespace qs::cli {

namespace {

constexpr const char* kTransmissionErrorLine =
    "OUPS!!! Transmission error.\nPlease check the cable and/or connection type.";

// An empty error means the words were accepted; the other fields count only then.
struct Args {
  std::string port;
  GetOptions get;
  std::string file;
  std::string error;
};

Args Parse(const std::vector<std::string>& args, bool getting) {
  Args a;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& w = args[i];
    // Moves i past the value it takes, so the loop does not see that word again. A missing value
    // is told through a.error, which the check at the end of the loop body picks up.
    auto value = [&](std::string* into) {
      if (i + 1 >= args.size()) {
        a.error = w + " needs a value";
        return;
      }
      *into = args[++i];
    };
    if (w == "--port") {
      value(&a.port);
    } else if (getting && w == "--programs") {
      // Emplaced first so that there is a string to write into; an optional left empty means the
      // option was not given.
      a.get.programs.emplace();
      value(&*a.get.programs);
    } else if (getting && w == "--mixes") {
      a.get.mixes.emplace();
      value(&*a.get.mixes);
    } else if (getting && w == "--global") {
      a.get.global = true;
    } else if (w.size() > 1 && w[0] == '-') {
      // With getting false the range and global branches are skipped, so a send given "--mixes"
      // ends here.
      a.error = "unknown option " + w;
    } else if (a.file.empty()) {
      a.file = w;
    } else {
      a.error = "one file only";
    }
    if (!a.error.empty()) return a;
  }
  if (a.port.empty()) a.error = "--port is required";
  else if (a.file.empty()) a.error = "a file is required";
  return a;
}

// A range that names no slot, or one the instrument does not have, is refused before
// anything is sent: a backup of "--programs 5-3" would be empty.
std::string RangeError(const char* option, const std::optional<std::string>& range, int last) {
  // An empty text means no objection, also when the option was not given.
  return range ? RangeRefusal(option, *range, last) : std::string();
}

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What arrived goes beside the asked file as OUT.partial (the suffix shortened when
// the name is long), or, when that cannot be written, to a new file of its own in the
// temporary folder.
void KeepWhatArrived(const std::string& file, const std::vector<std::uint8_t>& bytes,
                     std::ostream& err) {
  const std::string partial = SiblingPath(file, ".partial");
  // This reason is reported when SiblingPath returns no name and no write is tried.
  std::string why = "the name is too long";
  if (!partial.empty() && WriteFileReplacing(partial, bytes.data(), bytes.size(), &why)) {
    err << "received records kept in " << partial << std::endl;
    return;
  }
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string folder = tmpdir && *tmpdir ? tmpdir : "/tmp";
  std::string made, whyTmp;
  // Only the last part of the path goes into the prefix: "/data/bank.syx" gives
  // "bank.syx.partial-".
  if (WriteNewFile(folder, BaseName(file) + ".partial-", ".syx", bytes.data(), bytes.size(), &made,
                   &whyTmp)) {
    err << "cannot write " << (partial.empty() ? file + ".partial" : partial) << " (" << why
        << "); received records kept in " << made << std::endl;
    return;
  }
  err << "received records could not be kept anywhere: " << whyTmp << std::endl;
}

bool ReportRead(ReadResult r, const std::string& path, const std::string& why, std::ostream& err) {
  switch (r) {
    case ReadResult::kOk:
      return true;
    case ReadResult::kFolder:
      err << path << " is a folder, not a bank file" << std::endl;
      break;
    case ReadResult::kTooLarge:
      err << "The file is too large to be a bank file\n" << path << std::endl;
      break;
    case ReadResult::kCannotRead:
      err << "cannot read " << path << ": " << why << std::endl;
      break;
  }
  return false;
}

}  // namespace

int OpenPort(Connection& link, const std::string& port, std::ostream& err) {
  // Set before the port is opened, so that errors while opening can show too. The handler holds
  // err by reference, so the stream must outlive its use by link.
  link.SetTransmissionErrorHandler([&err] { err << kTransmissionErrorLine << std::endl; });
  if (link.ChangeConnectionType(port) != 0) {
    const std::string why = link.LastError();
    err << "cannot open port " << port << (why.empty() ? "" : ": " + why) << std::endl;
    return -1;
  }
  return 0;
}

int GetCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Args a = Parse(args, true);
  if (a.error.empty()) a.error = RangeError("program", a.get.programs, kUserPrograms - 1);
  if (a.error.empty()) a.error = RangeError("mix", a.get.mixes, kUserMixes - 1);
  if (!a.error.empty()) {
    err << "tonaric-cli: " << a.error << std::endl;
    return 2;
  }
  Connection link;
  if (OpenPort(link, a.port, err) != 0) return 1;
  MemoryLibrary lib;
  // Until the last file is written: a second signal while one is written removes it.
  SignalsCancel signals;
  const int result = GetBankFromQS(link, a.get, lib, out, &CancelFlag());
  if (result == kResultError) err << TransmissionErrorText(lib.failure) << std::endl;
  // A get that a signal kept from finishing gives 128 plus the signal, so SIGINT (2) gives 130. If
  // the get finished despite the signal, status is 1 and is used only when the file cannot be
  // written.
  const int status = CancelSignal() != 0 && result != kResultOK ? 128 + CancelSignal() : 1;
  const bool any = !lib.programs.empty() || !lib.mixes.empty() || !lib.globals.empty();
  if (!any) {
    if (result == kResultOK) err << "nothing was received; " << a.file << " was not written" << std::endl;
    return result == kResultOK ? 1 : status;
  }
  const std::vector<std::uint8_t> bytes = BankFileFromLibrary(lib);
  if (result == kResultOK) {
    std::string why;
    // If this fails after a full get, the same records are offered to KeepWhatArrived below.
    if (WriteFileReplacing(a.file, bytes.data(), bytes.size(), &why)) return 0;
    err << "cannot write " << a.file << ": " << why << std::endl;
  }
  // What came before a failure is kept, but beside the file: an older backup under
  // the asked name is not replaced by a partial one.
  KeepWhatArrived(a.file, bytes, err);
  return status;
}

int SendCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Args a = Parse(args, false);
  if (!a.error.empty()) {
    err << "tonaric-cli: " << a.error << std::endl;
    return 2;
  }
  std::vector<std::uint8_t> bytes;
  std::string why;
  // ReportRead takes why by reference, so it sees the text that ReadWholeFile puts there,
  // whichever argument is evaluated first.
  if (!ReportRead(ReadWholeFile(a.file, kMaxBankFileBytes, &bytes, &why), a.file, why, err))
    return 1;
  BankSkips skipped;
  MemoryLibrary lib = LibraryFromBankFile(bytes, &skipped);
  // Skipped parts are only reported; the records that were read are still sent.
  if (const std::string told = SkipsText(skipped); !told.empty())
    err << "tonaric-cli: " << a.file << ": " << told << std::endl;
  if (lib.programs.empty() && lib.mixes.empty() && lib.globals.empty()) {
    err << a.file << " holds no QS records; nothing was sent" << std::endl;
    return 1;
  }
  Connection link;
  if (OpenPort(link, a.port, err) != 0) return 1;
  int result = SendBankToQS(link, lib, out);
  if (result == kResultError) err << lib.failure << std::endl;
  return result == kResultOK ? 0 : 1;
}

int PingCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string port;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A later --port replaces an earlier one. A --port as the last word fails this test and gets
    // its own message below.
    if (args[i] == "--port" && i + 1 < args.size()) {
      port = args[++i];
    } else {
      err << "tonaric-cli: " << (args[i] == "--port" ? "--port needs a value" : "unknown argument " + args[i])
          << std::endl;
      return 2;
    }
  }
  if (port.empty()) {
    err << "tonaric-cli: --port is required" << std::endl;
    return 2;
  }
  Connection link;
  if (OpenPort(link, port, err) != 0) return 1;
  const ConnectionCheck check = CheckConnection(link);
  out << check.text << std::endl;
  return check.outcome == ConnectionCheck::kAnswered ? 0 : 1;
}

// These fit the commands to the table's one-argument signature by fixing the streams.
int GetRow(const std::vector<std::string>& args) { return GetCommand(args, std::cout, std::cerr); }
int SendRow(const std::vector<std::string>& args) { return SendCommand(args, std::cout, std::cerr); }
int PingRow(const std::vector<std::string>& args) { return PingCommand(args, std::cout, std::cerr); }

}  // namespace qs::cli
