#pragma once
// The "Virtual QS" port: messages go to an in-process VirtualQS, and its replies come
// back through a MidiReceiver queue, ready when the paced wire would have delivered
// them, so that a receive sees the same queue and deadline as on a MIDI port.
// Every time of this port (the pace of its wire, a reply that comes late) runs on the
// connection's clock: a test that steps a manual clock steps the instrument with it.
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "data/edit/WaitClock.h"
#include "synth/WireClock.h"

namespace qs {

class MidiReceiver;
class VirtualQS;

class VirtualPort {
 public:
  VirtualPort(VirtualQS* synth, MidiReceiver* receiver, WaitClock& clock)
      : synth_(synth), receiver_(receiver), clock_(clock) {}

  // Hands one whole message (SysEx or a note) to the instrument; with pacing, takes as long as the
  // message needs on the wire.
  bool Send(const std::uint8_t* msg, std::size_t len);

  // Guards the instrument's memory and options against the sending threads.
  static std::mutex& SynthMutex();

 private:
  VirtualQS* synth_;
  MidiReceiver* receiver_;
  WaitClock& clock_;
  // Both on clock_.
  WireClock inWire_;   // the wire to the instrument
  WireClock outWire_;  // the wire back
};

}  // namespace qs
