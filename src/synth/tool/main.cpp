// virtual-qs: the virtual QS on a real transport, for Tonaric or any SysEx tool.
//   virtual-qs --midi NAME    an input and an output MIDI port of that name (JACK or ALSA)
//   virtual-qs --serial       a pseudo-terminal; its device path is the first line printed
// Options: --bank FILE (start from a bank file), --pace F (F times faster than the
// wire; 1: the wire rate), --fault KIND[@N] (KIND: no-reply, wrong-slot, cut, garbage,
// late, high-bit, checksum; N: only the N-th request, from 0), --late MS (delay of a
// late reply), --card IMAGE|SIZE (a Flash card in the slot: an image file, or a blank
// card of that size such as 2M), --card-protected (its write-protect switch on).
// Runs until interrupted, printing what it receives (dumps, requests, parameter edits,
// notes) and answers.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "library/core/FileAccess.h"
#include "synth/tool/MidiServer.h"
#include "synth/tool/SerialServer.h"
#include "synth/tool/ServedSynth.h"

namespace {

std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }

int Usage() {
  std::cerr << "usage: virtual-qs (--midi NAME | --serial) [--bank FILE] [--pace F]\n"
               "                  [--fault KIND[@N]] [--late MS] [--card IMAGE|SIZE [--card-protected]]\n"
               "  KIND: no-reply, wrong-slot, cut, garbage, late, high-bit, checksum\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string midiName, bank, fault, card;
  bool serial = false, cardProtected = false;
  double pace = 0;
  long lateMs = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--midi") {
      if (!value(&midiName) || midiName.empty()) return Usage();
    } else if (a == "--serial") {
      serial = true;
    } else if (a == "--bank") {
      if (!value(&bank)) return Usage();
    } else if (a == "--pace") {
      if (!value(&v)) return Usage();
      char* end = nullptr;
      pace = std::strtod(v.c_str(), &end);
      if (end == v.c_str() || *end || pace <= 0) return Usage();
    } else if (a == "--fault") {
      if (!value(&fault)) return Usage();
    } else if (a == "--late") {
      if (!value(&v)) return Usage();
      lateMs = std::atol(v.c_str());
    } else if (a == "--card") {
      if (!value(&card) || card.empty()) return Usage();
    } else if (a == "--card-protected") {
      cardProtected = true;
    } else if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else {
      return Usage();
    }
  }
  if (serial == !midiName.empty()) return Usage();

  qs::Fault kind = qs::Fault::kNone;
  int faultRequest = -1;
  if (!fault.empty()) {
    const auto at = fault.find('@');
    if (at != std::string::npos) faultRequest = std::atoi(fault.c_str() + at + 1);
    if (!qs::ParseFault(fault.substr(0, at), &kind)) return Usage();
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
  qs::ServedSynth synth([](const std::string& line) { std::cout << line << std::endl; });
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
  if (cardProtected && card.empty()) return Usage();
  std::string cardError;
  synth.With([&](qs::VirtualQS& s) {
    if (!card.empty() && !s.card.InsertFromOption(card, &cardError)) return;
    s.card.writeProtected = cardProtected;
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
    std::cout << server.Path() << std::endl;
    server.Run(g_stop);
  } else {
    qs::MidiServer server(synth);
    std::string error;
    if (!server.Open(midiName, &error)) {
      std::cerr << "virtual-qs: cannot open MIDI port " << midiName << ": " << error << "\n";
      return 1;
    }
    std::cout << midiName << " (" << server.ApiName() << ")" << std::endl;
    server.Run(g_stop);
  }
  return 0;
}
