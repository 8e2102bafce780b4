#pragma once
// What the library, the editors and the transfer engine need of the connection to
// the QS: send one whole message, receive one whole message.
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace qs {

class SynthLink {
 public:
  virtual ~SynthLink() = default;
  // Sends the message from its F0 up to and including its first F7. 0 when it was
  // handed to the port, -1 otherwise (no message, no connection).
  virtual int SendSysExToQS(const std::uint8_t* msg) = 0;
  // Sends one short channel message (a note-on or note-off: status and data bytes).
  // On the serial link it goes over the serial line, where the QS listens while its
  // serial port is active. 0 when it was handed to the port, -1 otherwise.
  virtual int SendShortToQS(const std::uint8_t* /*msg*/, std::size_t /*len*/) { return -1; }
  // Receives one message into buf, never writing more than capacity bytes. 0 on
  // success, -1 on failure (time-out, broken line, message too long, no connection).
  virtual int GetSysExFromQS(std::uint8_t* buf, std::size_t capacity) = 0;
  // Receives one message as GetSysExFromQS does, but waits up to `wait` for it to
  // begin and raises no transmission-error alert: the caller names the failure
  // itself. The card transfers use it (an erase takes seconds; a block asked for once
  // more needs no alert).
  virtual int ReceiveQuietly(std::uint8_t* buf, std::size_t capacity,
                             std::chrono::milliseconds /*wait*/) {
    return GetSysExFromQS(buf, capacity);
  }
  // Drops whatever has arrived unasked (a reply that came after its request timed
  // out, an unsolicited dump), so that it is not taken for the answer to the next
  // request. The transfer engine calls it before each request; it must not block.
  virtual void DiscardPendingInput() {}
  // Waits until every message sent has left the port (the bytes are on the wire, not
  // in a buffer of ours or the system's). 0 once they have, -1 when they did not in
  // the time the wire needs for them.
  virtual int DrainOutput() { return 0; }
};

}  // namespace qs
