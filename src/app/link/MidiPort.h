#pragma once
// A MIDI connection through RtMidi: an input and an output opened on the port of one
// name. The input hands every complete SysEx message to a MidiReceiver.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/edit/WaitClock.h"

class RtMidiIn;
class RtMidiOut;

namespace qs {

class AlsaSeqWatcher;
class JackMidiIn;
class JackMidiOut;
class MidiReceiver;

class MidiPort {
 public:
  // The sends' and drains' deadlines run on clock (kept by reference: it outlives the
  // port).
  explicit MidiPort(WaitClock& clock = WaitClock::Real());
  ~MidiPort();
  MidiPort(const MidiPort&) = delete;
  MidiPort& operator=(const MidiPort&) = delete;

  // One entry of "Connect at": the label, and the RtMidi names of the output the
  // messages go to and of the input they come from (empty when there is none).
  struct Endpoint {
    std::string label;
    int api = 0;
    std::string output;
    std::string input;
  };
  // The ports of every RtMidi API that can be opened here; an API that cannot be
  // opened (no ALSA sequencer, no JACK server) adds none.
  static std::vector<Endpoint> Endpoints();
  // The same through the lister in use, remembered so that opening one of them later
  // asks only its own MIDI system. May block as long as a MIDI system does not answer.
  static std::vector<Endpoint> ListEndpoints();
  static std::vector<std::string> PortNames();
  // Lists instead of the MIDI systems (a test's stand-in for a server that never
  // answers); an empty function restores Endpoints.
  using Lister = std::function<std::vector<Endpoint>()>;
  static void SetLister(Lister lister);

  // Opens the port labelled name (or named so by RtMidi) and starts delivering its
  // SysEx messages to receiver, which the port keeps alive while it is open. False
  // when there is no such port.
  bool Open(const std::string& name, std::shared_ptr<MidiReceiver> receiver);
  void Close();
  bool IsOpen() const { return out_ != nullptr || jackOut_ != nullptr; }

  // Sends one whole message, F0 through F7, or one short channel message.
  bool Send(const std::uint8_t* msg, std::size_t len);
  // Waits until what was sent has left for the wire (see JackMidiOut::Drain). The
  // ALSA sequencer takes each message whole into the kernel, which paces it.
  bool Drain();
  // True once the port the messages go to has gone (on JACK: its port removed or
  // disconnected, the server shut down; on the ALSA sequencer: its port or client
  // gone, or our subscription to it ended). Sends and drains fail from then on.
  bool Lost() const;
  // Messages put out since the port opened, or -1 where each one is put out as it is
  // sent (the ALSA sequencer takes it whole).
  long long MessagesOut() const;

  static constexpr int kBitRate = 31250;

  // The key two RtMidi names of one device share: the port part of the name, without
  // ALSA's client:port numbers and JACK bridges' direction words.
  static std::string PairingKey(const std::string& rtmidiName);

  // Keeps the MIDI libraries' own complaints (no JACK server, no ALSA sequencer) off
  // stderr: they only mean that there are no ports of that kind.
  static void SilenceMidiSystems();

 private:
  bool OpenEndpoint(const Endpoint& e, const std::shared_ptr<MidiReceiver>& receiver);

  WaitClock& clock_;
  std::shared_ptr<MidiReceiver> receiver_;
  std::unique_ptr<RtMidiIn> in_;
  std::unique_ptr<JackMidiIn> jackIn_;  // instead of in_ on JACK
  std::unique_ptr<RtMidiOut> out_;
  std::unique_ptr<JackMidiOut> jackOut_;  // instead of out_ on JACK
  std::unique_ptr<AlsaSeqWatcher> alsaWatch_;  // beside out_ on the ALSA sequencer
  std::atomic<bool> refused_{false};  // the output warned: the message was not taken
};

}  // namespace qs
