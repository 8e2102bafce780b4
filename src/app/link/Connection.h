#pragma once
// The one connection to the QS: at most one open port, serial, MIDI or the
// in-process virtual QS. No widgets: the transmission-error alert is raised through
// a handler that the application installs.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/link/Deadline.h"
#include "data/SynthLink.h"
#include "data/edit/WaitClock.h"

namespace qs {

class VirtualQS;

class Connection : public SynthLink {
 public:
  static constexpr const char* kVirtualQSName = "Virtual QS";
  enum Type { kNone = -1, kMidi = 0, kSerial = 1, kVirtual = 2 };

  // The receives' deadlines, the lines' time-outs and the MIDI ports' opening, closing,
  // send and drain deadlines run on clock (kept by reference: it outlives the
  // connection); the serial and MIDI lines' own pace stays real. The "Virtual QS" has
  // no line: its pace and its late replies run on clock as well.
  explicit Connection(WaitClock& clock = WaitClock::Real());
  ~Connection() override;
  // The clock its deadlines run on, for the deadlines of what waits on it in turn (the
  // MIDI listing a menu polls).
  WaitClock& Deadlines() const;

  // The machine's serial devices, the MIDI ports of every API that can be opened,
  // then "Virtual QS": the labels of "Connect at".
  static std::vector<std::string> SerialPortNames();
  static std::vector<std::string> MidiPortNames();  // empty when no MIDI system answers
  static std::vector<std::string> PortNames();
  // Lists the serial devices on a thread of its own, for the next SerialPortNames to
  // take: the program starts it before Qt, which takes far longer to start.
  static void ListSerialPortsAhead();

  // A MIDI system whose server is frozen never answers: listing, opening and closing
  // MIDI ports run on threads of their own, and are given up after these.
  static constexpr std::chrono::milliseconds kMidiDeadline{2000};
  static constexpr std::chrono::milliseconds kMidiCloseDeadline{1000};
  static constexpr const char* kMidiSilentText = "The MIDI system did not answer";
  using MidiListing = Background<std::vector<std::string>>;
  // Starts listing the MIDI ports in the background; while a listing runs (or hangs),
  // the same one is returned rather than a second started.
  static std::shared_ptr<MidiListing> StartMidiListing();

  // Closes the current port and opens the one of that name: "Virtual QS"; a device
  // path ("/dev/...", a pseudo-terminal too) as a serial line, without asking any MIDI
  // system; else a MIDI port, else a serial device. 0 when a port is open afterwards,
  // -1 when none is (LastError says why).
  int ChangeConnectionType(const std::string& name);
  static bool IsDevicePath(const std::string& name) { return !name.empty() && name[0] == '/'; }
  int GetConnectionType() const;
  std::string PortName() const;

  int SendSysExToQS(const std::uint8_t* msg) override;
  int DrainOutput() override;
  long long MessagesOut() const override;
  // Why the last open, send, drain or quiet receive failed ("port in use", ...); empty
  // when it did not.
  std::string LastError() const override;
  int SendShortToQS(const std::uint8_t* msg, std::size_t len) override;
  int GetSysExFromQS(std::uint8_t* buf, std::size_t capacity) override;
  int ReceiveQuietly(std::uint8_t* buf, std::size_t capacity,
                     std::chrono::milliseconds wait) override;
  ReceiveFailure ReceiveQuietly(std::uint8_t* buf, std::size_t capacity) override;

  // Called once per failed receive that the user must hear of.
  void SetTransmissionErrorHandler(std::function<void()> handler);

  // The in-process instrument behind "Virtual QS" (created on first use, kept across
  // reconnections so that its memory survives), or nullptr.
  VirtualQS* GetVirtualQS();
  // Runs f on the virtual QS under the lock its port takes, so that its memory or its
  // options (pacing, faults) can be changed while other threads send.
  void WithVirtualQS(const std::function<void(VirtualQS&)>& f);

  // How long a receive waits for a message on a MIDI or the virtual port (5 s), and
  // for each byte on a serial line (0.5 s).
  static constexpr std::chrono::milliseconds kReplyDeadline{5000};
  static constexpr std::chrono::milliseconds kByteTimeout{500};
  void SetReplyDeadline(std::chrono::milliseconds deadline);
  void SetByteTimeout(std::chrono::milliseconds timeout);

  // Drops what has arrived unasked: the ready entries of the queue, or the bytes
  // waiting on the serial line.
  void DiscardPendingInput() override;
  // Serial: until no byte has come for the byte time-out; MIDI: until no message has
  // come for the reply deadline, both counted from the port's opening at the earliest.
  // The "Virtual QS" drops its queued replies at once.
  void DiscardUntilQuiet() override;

 private:
  // One message; wait, when given, is how long it may take to begin; *silent tells
  // whether its failure goes without the alert.
  ReceiveFailure Receive(std::uint8_t* buf, std::size_t capacity,
                         std::optional<std::chrono::milliseconds> wait, bool* silent);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qs
