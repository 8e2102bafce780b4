#pragma once
// A link to the virtual QS over one transport, for the benchmarks that compare them:
// the in-process port, a pseudo-terminal served by the virtual QS on a thread (as the
// virtual-qs tool serves it), or JACK MIDI ports served likewise (needs a running JACK
// server). A benchmark skips with error() when the transport could not be had.
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/link/Connection.h"
#include "synth/tool/MidiServer.h"
#include "synth/tool/SerialServer.h"
#include "synth/tool/ServedSynth.h"

namespace bench {

enum class Transport { kVirtualPort, kPseudoTerminal, kJackMidi };

class ServedLink {
 public:
  // jackName: the JACK client's name, to which the process id is added.
  ServedLink(Transport transport, const std::string& jackName) : transport_(transport) {
    switch (transport) {
      case Transport::kVirtualPort:
        link_.ChangeConnectionType(qs::Connection::kVirtualQSName);
        return;
      case Transport::kPseudoTerminal: {
        serial_ = std::make_unique<qs::SerialServer>(synth_);
        if (!serial_->OpenPty()) {
          error_ = "no pseudo-terminal";
          return;
        }
        thread_ = std::thread([this] { serial_->Run(stop_); });
        if (link_.ChangeConnectionType(serial_->Path()) != 0) error_ = "cannot open the pseudo-terminal";
        return;
      }
      case Transport::kJackMidi: {
        midi_ = std::make_unique<qs::MidiServer>(synth_);
        const std::string name = jackName + " " + std::to_string(getpid());
        std::string error;
        if (!midi_->Open(name, &error)) {
          error_ = "no JACK: " + error;
          return;
        }
        thread_ = std::thread([this] { midi_->Run(stop_); });
        if (link_.ChangeConnectionType(name) != 0) error_ = "cannot open the MIDI port";
        return;
      }
    }
  }
  // The link closes first, while the far end still reads what it has left to send.
  ~ServedLink() {
    link_.ChangeConnectionType("");
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  ServedLink(const ServedLink&) = delete;
  ServedLink& operator=(const ServedLink&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  qs::Connection& link() { return link_; }

  // Runs f on the instrument at the other end of the link.
  void With(const std::function<void(qs::VirtualQS&)>& f) {
    if (transport_ == Transport::kVirtualPort) link_.WithVirtualQS(f);
    else synth_.With(f);
  }

 private:
  Transport transport_;
  qs::ServedSynth synth_;
  std::unique_ptr<qs::SerialServer> serial_;
  std::unique_ptr<qs::MidiServer> midi_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::string error_;
  qs::Connection link_;
};

}  // namespace bench
