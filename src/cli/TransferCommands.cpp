#include "cli/TransferCommands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <ostream>

#include "app/link/Connection.h"
#include "transfer/core/BankTransfer.h"
#include "transfer/core/GetBank.h"
#include "transfer/core/TransferEngine.h"

namespace qs::cli {

namespace {

constexpr const char* kTransmissionErrorLine =
    "OUPS!!! Transmission error.\nPlease check the cable and/or connection type.";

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
      a.get.programs.emplace();
      value(&*a.get.programs);
    } else if (getting && w == "--mixes") {
      a.get.mixes.emplace();
      value(&*a.get.mixes);
    } else if (getting && w == "--global") {
      a.get.global = true;
    } else if (w.size() > 1 && w[0] == '-') {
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

bool ValidRange(const std::optional<std::string>& range) {
  SlotSelection s;
  return !range || GetBank(s, *range, {}) >= 0;
}

int Open(Connection& link, const std::string& port, std::ostream& err) {
  link.SetTransmissionErrorHandler([&err] { err << kTransmissionErrorLine << std::endl; });
  if (link.ChangeConnectionType(port) != 0) {
    err << "cannot open port " << port << std::endl;
    return -1;
  }
  return 0;
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // Written to a new file of its own beside the target and renamed, so that a failed
  // write leaves an older file whole and no file of the user's is ever overwritten.
  std::string tmp = path + ".XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) return false;
  const mode_t mask = umask(0);
  umask(mask);
  bool ok = fchmod(fd, 0666 & ~mask) == 0;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += std::size_t(n);
  }
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());  // a full disk leaves no half-written file behind
    return false;
  }
  return true;
}

}  // namespace

int GetCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Args a = Parse(args, true);
  if (a.error.empty() && !(ValidRange(a.get.programs) && ValidRange(a.get.mixes)))
    a.error = std::string("bad range. ") + kRangeSyntaxText;
  if (!a.error.empty()) {
    err << "tonaric-cli: " << a.error << std::endl;
    return 2;
  }
  Connection link;
  if (Open(link, a.port, err) != 0) return 1;
  MemoryLibrary lib;
  int result = GetBankFromQS(link, a.get, lib, out);
  // What came before a failure is kept, but beside the file: an older backup under
  // the asked name is not replaced by a partial one.
  const std::string path = result == kResultOK ? a.file : a.file + ".partial";
  if (result == kResultOK || !lib.programs.empty() || !lib.mixes.empty() || !lib.globals.empty()) {
    if (!WriteFile(path, BankFileFromLibrary(lib))) {
      err << "cannot write " << path << std::endl;
      return 1;
    }
    if (result != kResultOK) err << "received records kept in " << path << std::endl;
  }
  return result == kResultOK ? 0 : 1;
}

int SendCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Args a = Parse(args, false);
  if (!a.error.empty()) {
    err << "tonaric-cli: " << a.error << std::endl;
    return 2;
  }
  std::ifstream f(a.file, std::ios::binary);
  if (!f) {
    err << "cannot read " << a.file << std::endl;
    return 1;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                                  std::istreambuf_iterator<char>());
  MemoryLibrary lib = LibraryFromBankFile(bytes);
  Connection link;
  if (Open(link, a.port, err) != 0) return 1;
  int result = SendBankToQS(link, lib, out);
  return result == kResultOK ? 0 : 1;
}

int GetRow(const std::vector<std::string>& args) { return GetCommand(args, std::cout, std::cerr); }
int SendRow(const std::vector<std::string>& args) { return SendCommand(args, std::cout, std::cerr); }

}  // namespace qs::cli
