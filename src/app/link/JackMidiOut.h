#pragma once
// A JACK MIDI output of our own. RtMidi's JACK output writes every queued message
// in the next cycle and drops (or worse) what does not fit in the port's buffer, so
// a bank sent back to back loses dumps. This one carries over to the next cycle
// what does not fit, and a send waits while its queue is full. With a wire rate set
// it puts the messages out no faster than a MIDI cable carries them, so that a
// bridge to a hardware port is never handed more than it can pass on.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/edit/WaitClock.h"

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace qs {

class JackMidiOut {
 public:
  // The sends' and drains' deadlines run on clock (kept by reference: it outlives the
  // port); the cycles and the wire's pace stay real.
  explicit JackMidiOut(WaitClock& clock = WaitClock::Real()) : clock_(clock) {}
  ~JackMidiOut();
  JackMidiOut(const JackMidiOut&) = delete;
  JackMidiOut& operator=(const JackMidiOut&) = delete;

  // Opens a client with one output port called portName and connects it to the JACK
  // port of full name destination (none when it is empty). False when there is no
  // server or no such port.
  bool Open(const std::string& clientName, const std::string& destination,
            const std::string& portName = "QS");
  void Close();
  bool IsOpen() const { return client_ != nullptr; }

  // Bits per second of the wire the messages are paced at (a MIDI cable: 31,250);
  // 0 (the default) hands them on as fast as the cycles take them. Set before Open.
  void SetWireRate(int bitsPerSecond) { wireRate_ = bitsPerSecond; }

  // Queues one message for the next cycles; waits up to timeout for room.
  bool Send(const std::uint8_t* msg, std::size_t len,
            std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));
  // Waits until every queued message has left the port and, paced, has had its time
  // on the wire: as long as that takes at the wire rate, plus a margin. False when
  // the queue did not empty in that time (a stopped server), or the destination went.
  bool Drain();

  // True once the destination has gone (its port removed, or disconnected from ours)
  // or the server has shut down: sends and drains fail from then on.
  bool Lost() const { return lost_.load(); }
  // Messages the cycles have put out since the port opened.
  std::uint64_t MessagesOut() const { return messagesOut_.load(); }

 private:
  static int Process(std::uint32_t frames, void* self);
  // JACK's notifications, on its own thread.
  static void PortRegistered(std::uint32_t port, int registered, void* self);
  static void PortConnected(std::uint32_t a, std::uint32_t b, int connected, void* self);
  static void ServerGone(void* self);
  bool IsDestination(std::uint32_t port) const;

  WaitClock& clock_;
  jack_client_t* client_ = nullptr;
  jack_client_t* processClient_ = nullptr;  // the same, for the process callback
  jack_port_t* port_ = nullptr;
  void* queue_ = nullptr;  // the JACK ring buffer of [length, bytes] entries
  int wireRate_ = 0;
  double framesPerByte_ = 0;
  // The frame from which the paced wire is free; written by the process thread.
  std::atomic<std::uint32_t> wireFree_{0};
  bool wireStarted_ = false;  // process thread only
  std::string destination_;
  std::atomic<bool> lost_{false};
  std::atomic<std::uint64_t> messagesOut_{0};
};

}  // namespace qs
