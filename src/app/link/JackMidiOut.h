#pragma once
// A JACK MIDI output of our own. RtMidi's JACK output writes every queued message
// in the next cycle and drops (or worse) what does not fit in the port's buffer, so
// a bank sent back to back loses dumps. This one carries over to the next cycle
// what does not fit, and a send waits while its queue is full.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace qs {

class JackMidiOut {
 public:
  JackMidiOut() = default;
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

  // Queues one message for the next cycles; waits up to timeout for room.
  bool Send(const std::uint8_t* msg, std::size_t len,
            std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));

 private:
  static int Process(std::uint32_t frames, void* self);

  jack_client_t* client_ = nullptr;
  jack_port_t* port_ = nullptr;
  void* queue_ = nullptr;  // the JACK ring buffer of [length, bytes] entries
};

}  // namespace qs
