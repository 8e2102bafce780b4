// virtual-qs: the virtual QS on a real transport, for Tonaric or any SysEx tool.
//   virtual-qs --midi NAME    an input and an output MIDI port of that name (JACK or ALSA)
//   virtual-qs --serial       a pseudo-terminal; its device path is the first line printed
// Options: --bank FILE (start from a bank file), --pace F (F times faster than the
// wire; 1: the wire rate), --fault KIND[@N] (KIND: no-reply, wrong-slot, cut, garbage,
// late, high-bit, checksum, busy; N: only the N-th request, from 0), --late MS (delay of a
// late reply), --card IMAGE|SIZE (a Flash card in the slot: an image file, or a blank
// card of that size such as 2M), --card-protected (its write-protect switch on).
// Runs until interrupted, printing what it receives (dumps, requests, parameter edits,
// notes) and answers. A card read from an image file is written back to it on the way
// out when its bytes changed (whole, or the file stays as it was).
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "library/core/FileAccess.h"
#include "synth/tool/LogWriter.h"
#include "synth/tool/MidiServer.h"
#include "synth/tool/SerialServer.h"
#include "synth/tool/ServedSynth.h"

namespace {

std::atomic<bool> g_stop{false};
// The first signal ends the serving loop; a second, should closing the ports hang
// (a frozen MIDI server), ends the program at once.
void OnSignal(int sig) {
  if (g_stop.exchange(true)) _exit(128 + sig);
}

int Usage() {
  std::cerr << "usage: virtual-qs (--midi NAME | --serial) [--bank FILE] [--pace F]\n"
               "                  [--fault KIND[@N]] [--late MS] [--card IMAGE|SIZE [--card-protected]]\n"
               "  KIND: no-reply, wrong-slot, cut, garbage, late, high-bit, checksum, busy\n";
  return 2;
}

int Bad(const std::string& what) {
  std::cerr << "virtual-qs: " << what << "\n";
  return 2;
}

// The whole text as a number within [low, high]; nothing else (no sign where low is 0,
// no blanks, no "nan" or "inf").
bool ParseNumber(const std::string& text, double low, double high, double* out) {
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.'))
    return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (*end != '\0' || errno == ERANGE || !std::isfinite(v) || v < low || v > high) return false;
  *out = v;
  return true;
}

bool ParseCount(const std::string& text, long long high, long long* out) {
  if (text.empty() || text.size() > 18 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const long long v = std::stoll(text);
  if (v > high) return false;
  *out = v;
  return true;
}

// Puts the card's bytes back into its image file when they changed since it was read.
int SaveCard(qs::ServedSynth& synth, const std::string& path, const std::vector<std::uint8_t>& atStart) {
  std::vector<std::uint8_t> bytes;
  synth.With([&](qs::VirtualQS& s) { bytes = s.card.Bytes(); });
  if (bytes == atStart) return 0;
  std::string why;
  if (qs::WriteFileReplacing(path, bytes.data(), bytes.size(), &why)) return 0;
  std::cerr << "virtual-qs: the card's bytes could not be written back to " << path << ": "
            << why << "\n";
  return 1;
}

constexpr double kMinPace = 0.01, kMaxPace = 1000;
constexpr long long kMaxLateMs = 3600 * 1000;  // an hour
constexpr long long kMaxRequest = 1000000;

}  // namespace

int main(int argc, char** argv) {
  std::string midiName, bank, fault, card;
  bool serial = false, cardProtected = false;
  double pace = 0;
  long long lateMs = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--midi") {
      if (!value(&midiName) || midiName.empty()) return Bad("--midi needs a port name");
    } else if (a == "--serial") {
      serial = true;
    } else if (a == "--bank") {
      if (!value(&bank)) return Bad("--bank needs a file");
    } else if (a == "--pace") {
      if (!value(&v) || !ParseNumber(v, kMinPace, kMaxPace, &pace))
        return Bad("--pace takes a number from 0.01 to 1000 (1: the speed of the wire; 10: ten "
                   "times faster), not \"" + v + "\"");
    } else if (a == "--fault") {
      if (!value(&fault)) return Bad("--fault needs KIND or KIND@N");
    } else if (a == "--late") {
      if (!value(&v) || !ParseCount(v, kMaxLateMs, &lateMs))
        return Bad("--late takes milliseconds, a whole number from 0 to " +
                   std::to_string(kMaxLateMs) + ", not \"" + v + "\"");
    } else if (a == "--card") {
      if (!value(&card) || card.empty()) return Bad("--card needs an image file or a size such as 2M");
    } else if (a == "--card-protected") {
      cardProtected = true;
    } else if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else {
      Bad("unknown argument \"" + a + "\"");
      return Usage();
    }
  }
  if (serial == !midiName.empty()) {
    Bad(serial ? "choose --serial or --midi NAME, not both" : "choose --serial or --midi NAME");
    return Usage();
  }

  qs::Fault kind = qs::Fault::kNone;
  int faultRequest = -1;
  if (!fault.empty()) {
    const auto at = fault.find('@');
    if (!qs::ParseFault(fault.substr(0, at), &kind))
      return Bad("unknown fault \"" + fault.substr(0, at) +
                 "\" (no-reply, wrong-slot, cut, garbage, late, high-bit or checksum)");
    if (at != std::string::npos) {
      long long n = 0;
      if (!ParseCount(fault.substr(at + 1), kMaxRequest, &n))
        return Bad("--fault " + fault + ": after @ comes the number of the request (from 0 to " +
                   std::to_string(kMaxRequest) + ")");
      faultRequest = int(n);
    }
  }

  std::vector<std::uint8_t> bankBytes;
  if (!bank.empty()) {
    std::string why;
    switch (qs::ReadWholeFile(bank, qs::kMaxBankFileBytes, &bankBytes, &why)) {
      case qs::ReadResult::kOk:
        break;
      case qs::ReadResult::kFolder:
        std::cerr << "virtual-qs: " << bank << " is a folder, not a bank file\n";
        return 1;
      case qs::ReadResult::kTooLarge:
        std::cerr << "virtual-qs: " << bank << " is too large to be a bank file\n";
        return 1;
      case qs::ReadResult::kCannotRead:
        std::cerr << "virtual-qs: cannot read the bank file " << bank << ": " << why << "\n";
        return 1;
    }
  }
  // Written off the serving thread: a log nobody reads must not stop the instrument.
  qs::LogWriter log(STDOUT_FILENO);
  qs::ServedSynth synth([&log](const std::string& line) { log.Line(line); });
  bool bankOk = true;
  synth.With([&](qs::VirtualQS& s) {
    if (!bank.empty()) bankOk = s.LoadBank(bankBytes.data(), bankBytes.size()) > 0;
    s.options.pace = pace;
    s.options.bitRate = serial ? qs::kSerialBitRate : qs::kMidiBitRate;
    s.options.fault = kind;
    s.options.faultRequest = faultRequest;
    if (lateMs >= 0) s.options.lateDelay = std::chrono::milliseconds(lateMs);
  });
  if (!bankOk) {
    std::cerr << "virtual-qs: " << bank << " holds no QS records\n";
    return 1;
  }
  if (cardProtected && card.empty()) return Bad("--card-protected goes with --card");
  std::string cardError;
  bool cardFile = false;
  std::vector<std::uint8_t> cardAtStart;
  synth.With([&](qs::VirtualQS& s) {
    if (!card.empty() && !s.card.InsertFromOption(card, &cardError, &cardFile)) return;
    s.card.writeProtected = cardProtected;
    if (cardFile) cardAtStart = s.card.Bytes();
  });
  if (!cardError.empty()) {
    std::cerr << "virtual-qs: " << cardError << "\n";
    return 1;
  }

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGPIPE, SIG_IGN);
  if (serial) {
    qs::SerialServer server(synth);
    if (!server.OpenPty()) {
      std::cerr << "virtual-qs: cannot open a pseudo-terminal\n";
      return 1;
    }
    log.Line(server.Path());
    server.Run(g_stop);
  } else {
    qs::MidiServer server(synth);
    std::string error;
    if (!server.Open(midiName, &error)) {
      std::cerr << "virtual-qs: cannot open MIDI port " << midiName << ": " << error << "\n";
      return 1;
    }
    log.Line(midiName + " (" + server.ApiName() + ")");
    server.Run(g_stop);
  }
  return cardFile ? SaveCard(synth, card, cardAtStart) : 0;
}
