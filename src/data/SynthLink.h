#pragma once
// What the library, the editors and the transfer engine need of the connection to
// the QS: send one whole message, receive one whole message.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qs {

// Why a receive brought no message.
enum class ReceiveFailure {
  kNone,
  kNoAnswer,  // nothing came within the reply time-out
  kCutShort,  // a message began but broke off (a pause, no end, a status byte inside)
  kNotQS,     // what came is no message (stray bytes only, or one longer than any reply)
  kPortGone,  // the port went away (unplugged, closed at the far end)
};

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
  // Receives one message as GetSysExFromQS does, without the transmission-error alert:
  // the caller (a transfer, which may ask again) tells the user what went wrong.
  virtual ReceiveFailure ReceiveQuietly(std::uint8_t* buf, std::size_t capacity) {
    return GetSysExFromQS(buf, capacity) == 0 ? ReceiveFailure::kNone : ReceiveFailure::kNoAnswer;
  }
  // Drops whatever has arrived unasked (a reply that came after its request timed
  // out, an unsolicited dump), so that it is not taken for the answer to the next
  // request. The transfer engine calls it before each request; it must not block.
  virtual void DiscardPendingInput() {}
  // Drops input until nothing has come for the reply time-out, so that a reply later
  // than its request's time-out cannot answer the next request. Blocks that long at
  // most, unless the line is known to have been quiet already.
  virtual void DiscardUntilQuiet() { DiscardPendingInput(); }
  // Waits until every message sent has left the port (the bytes are on the wire, not
  // in a buffer of ours or the system's). 0 once they have, -1 when they did not in
  // the time the wire needs for them.
  virtual int DrainOutput() { return 0; }
  // Why the last send or drain failed, naming the port when it went away; empty when
  // it did not fail or the link cannot tell.
  virtual std::string LastError() const { return {}; }
  // Messages that have left the port since it opened (for a port that queues them),
  // or -1 when every message a send took has left.
  virtual long long MessagesOut() const { return -1; }
};

}  // namespace qs
