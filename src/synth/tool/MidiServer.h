#pragma once
// The virtual QS on a MIDI system: an input and an output port of the given name,
// opened as virtual ports of the first RtMidi API that can open them (JACK, ALSA).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "synth/WireClock.h"

class RtMidiIn;
class RtMidiOut;

namespace qs {

class JackMidiIn;
class JackMidiOut;
class MessageAssembler;
class ServedSynth;

class MidiServer {
 public:
  explicit MidiServer(ServedSynth& synth);
  ~MidiServer();
  MidiServer(const MidiServer&) = delete;
  MidiServer& operator=(const MidiServer&) = delete;

  // False, with the reason in *error, when no MIDI system can open the ports.
  bool Open(const std::string& name, std::string* error);
  std::string ApiName() const { return api_; }

  // Removes the ports, as a dying instrument would (Run must have ended).
  void Close();

  // Answers what arrives, paced, until stop is set.
  void Run(const std::atomic<bool>& stop);

  // Called by the input with what it receives.
  void Bytes(const std::vector<std::uint8_t>& bytes);

 private:
  void Arrived(std::vector<std::uint8_t> msg);

  bool Send(const std::vector<std::uint8_t>& bytes, const std::atomic<bool>& stop);

  ServedSynth& synth_;
  std::string api_;
  // Declared before the ports: the input's callback uses them until the ports go.
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::vector<std::uint8_t>> queue_;
  std::unique_ptr<MessageAssembler> assembler_;
  WireClock inWire_;   // the wire from the other side
  WireClock outWire_;  // the wire to it
  std::atomic<bool> refused_{false};
  std::unique_ptr<RtMidiIn> in_;
  std::unique_ptr<RtMidiOut> out_;
  // Instead of in_ and out_ on JACK, whose RtMidi ports may crash as they close.
  std::unique_ptr<JackMidiIn> jackIn_;
  std::unique_ptr<JackMidiOut> jackOut_;
};

}  // namespace qs
