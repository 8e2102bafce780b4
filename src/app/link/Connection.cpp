#include "app/link/Connection.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

#include "app/link/MidiPort.h"
#include "app/link/MidiReceiver.h"
#include "app/link/SerialPort.h"
#include "app/link/VirtualPort.h"
#include "data/Constante.h"
#include "synth/VirtualQS.h"

namespace qs {

namespace {
// Longest message a caller may hand over; a buffer without F7 stops here.
constexpr std::size_t kMaxMessage = 1 << 16;
}  // namespace

struct Connection::Impl {
  explicit Impl(WaitClock& c) : clock(c) {}
  WaitClock& clock;
  // Held for the whole of one message, so that two messages never interleave.
  std::mutex sendMutex;
  // Keeps receives one at a time. A port change does not wait for a receive: the
  // receive holds its own references to the port it started on.
  std::mutex receiveMutex;
  // Guards the fields; only ever held briefly.
  mutable std::mutex portMutex;
  Type type = kNone;
  std::string name;
  std::shared_ptr<SerialPort> serial;
  std::shared_ptr<MidiPort> midi;
  std::shared_ptr<MidiReceiver> receiver;
  std::unique_ptr<VirtualPort> virtualPort;
  std::unique_ptr<VirtualQS> synth;
  std::function<void()> onError;
  mutable std::mutex errorMutex;
  std::string lastError;
  std::mutex handlerMutex;
  std::atomic<long long> replyDeadlineMs{kReplyDeadline.count()};
  std::atomic<long long> byteTimeoutMs{kByteTimeout.count()};

  void Close() {
    if (midi) {
      // Closed on a thread of its own: a server that does not answer keeps that
      // thread, never the next transfer or the end of the program.
      Background<bool> closing([port = std::move(midi)]() mutable {
        port.reset();  // no more deliveries into the receiver
        return true;
      });
      closing.WaitUntil(clock, clock.Now() + kMidiCloseDeadline);
    }
    midi.reset();
    virtualPort.reset();
    if (receiver) receiver->Close();  // a receive waiting on it gives up at once
    receiver.reset();
    serial.reset();
    type = kNone;
    name.clear();
  }

  void SetLastError(std::string text) {
    std::lock_guard<std::mutex> lock(errorMutex);
    lastError = std::move(text);
  }

  void Error() {
    std::function<void()> handler;
    {
      std::lock_guard<std::mutex> lock(handlerMutex);
      handler = onError;
    }
    if (handler) handler();
  }
};

namespace {

// A failed receive and whether the user is told of it through the alert: bytes that
// are no message, followed by silence, fail quietly.
struct Received {
  ReceiveFailure failure = ReceiveFailure::kNone;
  bool silent = false;
};

// The first byte may take until `first` (the port's byte time-out when none is given).
Received ReceiveSerial(SerialPort& serial, WaitClock& clock, std::uint8_t* buf,
                       std::size_t capacity, std::optional<WaitClock::TimePoint> first = {}) {
  auto failed = [&serial](ReceiveFailure why, bool silent = false) {
    return Received{serial.HungUp() ? ReceiveFailure::kPortGone : why, silent && !serial.HungUp()};
  };
  while (!serial.WaitForInput())
    if (serial.HungUp() || !first || clock.Now() >= *first)
      return failed(ReceiveFailure::kNoAnswer);
  // Bytes before the F0 are skipped one at a time; a silent line here fails quietly.
  std::uint8_t b = 0;
  do {
    if (serial.ReadByte(&b) != 1) return failed(ReceiveFailure::kNotQS, true);
  } while (b != kSysExStart);
  buf[0] = b;
  std::size_t i = 1;
  for (;;) {
    if (serial.ReadByte(&b) != 1) return failed(ReceiveFailure::kCutShort);
    if (b >= 0xF8) continue;  // real-time bytes may come between any two bytes
    // A status byte breaks the message off.
    if ((b & 0x80) && b != kSysExEnd) return failed(ReceiveFailure::kCutShort);
    if (i >= capacity) return failed(ReceiveFailure::kNotQS);
    buf[i++] = b;
    if (b == kSysExEnd) return {};
  }
}

}  // namespace

Connection::Connection(WaitClock& clock) : impl_(std::make_unique<Impl>(clock)) {}
Connection::~Connection() {
  std::scoped_lock lock(impl_->sendMutex, impl_->receiveMutex, impl_->portMutex);
  impl_->Close();
}
WaitClock& Connection::Deadlines() const { return impl_->clock; }

namespace {
// The serial listing started ahead and not yet taken.
struct SerialListingAhead {
  std::mutex mutex;
  std::shared_ptr<Background<std::vector<std::string>>> listing;
};
SerialListingAhead& Ahead() {
  static SerialListingAhead ahead;
  return ahead;
}
}  // namespace

void Connection::ListSerialPortsAhead() {
  std::lock_guard<std::mutex> lock(Ahead().mutex);
  Ahead().listing = std::make_shared<Background<std::vector<std::string>>>([] { return SerialPort::DeviceNames(); });
}

std::vector<std::string> Connection::SerialPortNames() {
  std::shared_ptr<Background<std::vector<std::string>>> ahead;
  {
    std::lock_guard<std::mutex> lock(Ahead().mutex);
    ahead.swap(Ahead().listing);
  }
  if (ahead)
    if (auto names = ahead->WaitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(1))) return *names;
  return SerialPort::DeviceNames();
}
std::shared_ptr<Connection::MidiListing> Connection::StartMidiListing() {
  static std::mutex mutex;
  static std::shared_ptr<MidiListing> running;
  std::lock_guard<std::mutex> lock(mutex);
  if (!running || running->Done())
    running = std::make_shared<MidiListing>([] { return MidiPort::PortNames(); });
  return running;
}

std::vector<std::string> Connection::MidiPortNames() {
  return StartMidiListing()->WaitUntil(std::chrono::steady_clock::now() + kMidiDeadline)
      .value_or(std::vector<std::string>{});
}

std::vector<std::string> Connection::PortNames() {
  std::vector<std::string> names = SerialPortNames();
  for (std::string& n : MidiPortNames()) names.push_back(std::move(n));
  names.push_back(kVirtualQSName);
  return names;
}

int Connection::ChangeConnectionType(const std::string& name) {
  std::scoped_lock lock(impl_->sendMutex, impl_->portMutex);
  Impl& d = *impl_;
  d.Close();
  d.SetLastError({});
  std::string serialError;
  auto openSerial = [&] {
    auto serial = std::make_shared<SerialPort>(d.clock);
    if (!serial->Open(name, &serialError)) return false;
    serial->SetTimeout(std::chrono::milliseconds(d.byteTimeoutMs.load()));
    d.serial = std::move(serial);
    d.type = kSerial;
    return true;
  };
  auto receiver = std::make_shared<MidiReceiver>(d.clock);
  if (name == kVirtualQSName) {
    if (!d.synth) {
      std::lock_guard<std::mutex> synthLock(VirtualPort::SynthMutex());
      d.synth = std::make_unique<VirtualQS>();
    }
    d.receiver = std::move(receiver);
    d.virtualPort = std::make_unique<VirtualPort>(d.synth.get(), d.receiver.get(), d.clock);
    d.type = kVirtual;
  } else if (IsDevicePath(name)) {
    if (!openSerial()) {
      d.SetLastError(serialError);
      return -1;
    }
  } else {
    Background<std::shared_ptr<MidiPort>> opening([name, receiver, &clock = d.clock] {
      auto midi = std::make_shared<MidiPort>(clock);
      return midi->Open(name, receiver) ? midi : nullptr;
    });
    const auto opened = opening.WaitUntil(d.clock, d.clock.Now() + kMidiDeadline);
    if (!opened) {
      // The port, should it open after all, closes as the opening thread ends.
      d.SetLastError(kMidiSilentText);
      return -1;
    }
    if (*opened) {
      d.receiver = std::move(receiver);
      d.midi = *opened;
      d.type = kMidi;
    } else if (!openSerial()) {
      d.SetLastError("no such port");
      return -1;
    }
  }
  d.name = name;
  return 0;
}

int Connection::GetConnectionType() const {
  std::lock_guard<std::mutex> lock(impl_->portMutex);
  return impl_->type;
}

std::string Connection::PortName() const {
  std::lock_guard<std::mutex> lock(impl_->portMutex);
  return impl_->name;
}

int Connection::SendSysExToQS(const std::uint8_t* msg) {
  if (msg == nullptr || msg[0] != kSysExStart) return -1;
  std::size_t len = 0;
  for (std::size_t i = 1; i < kMaxMessage; ++i) {
    if (msg[i] == kSysExEnd) {
      len = i + 1;
      break;
    }
  }
  if (len == 0) return -1;
  std::lock_guard<std::mutex> lock(impl_->sendMutex);
  Impl& d = *impl_;
  bool sent = false;
  if (d.serial) {
    sent = d.serial->Write(msg, len);
    if (!sent) d.SetLastError(d.serial->LastError());
  } else if (d.midi) {
    sent = d.midi->Send(msg, len);
    if (!sent)
      d.SetLastError(d.midi->Lost() ? "the MIDI port " + d.name + " went away"
                                    : "the MIDI port did not take the message");
  } else if (d.virtualPort) {
    sent = d.virtualPort->Send(msg, len);
  } else {
    d.SetLastError("no port is open");
  }
  return sent ? 0 : -1;
}

int Connection::DrainOutput() {
  // Waits without the send lock: a whole bank may take half a minute to leave, and an
  // editor's message in the meantime queues behind it rather than waiting for it.
  std::shared_ptr<SerialPort> serial;
  std::shared_ptr<MidiPort> midi;
  {
    std::lock_guard<std::mutex> lock(impl_->portMutex);
    serial = impl_->serial;
    midi = impl_->midi;
  }
  bool drained = true;
  if (serial) {
    drained = serial->Drain();
    if (!drained) impl_->SetLastError(serial->LastError());
  } else if (midi) {
    drained = midi->Drain();
    if (!drained)
      impl_->SetLastError(midi->Lost() ? "the MIDI port " + PortName() + " went away"
                                       : "the MIDI port did not send everything");
  }
  return drained ? 0 : -1;
}

long long Connection::MessagesOut() const {
  std::shared_ptr<MidiPort> midi;
  {
    std::lock_guard<std::mutex> lock(impl_->portMutex);
    midi = impl_->midi;
  }
  return midi ? midi->MessagesOut() : -1;
}

std::string Connection::LastError() const {
  std::lock_guard<std::mutex> lock(impl_->errorMutex);
  return impl_->lastError;
}

int Connection::SendShortToQS(const std::uint8_t* msg, std::size_t len) {
  // A channel message: a status byte 80..EF and at most two data bytes.
  if (msg == nullptr || len < 2 || len > 3 || msg[0] < 0x80 || msg[0] >= 0xF0) return -1;
  for (std::size_t i = 1; i < len; ++i)
    if (msg[i] & 0x80) return -1;
  std::lock_guard<std::mutex> lock(impl_->sendMutex);
  Impl& d = *impl_;
  bool sent = false;
  if (d.serial)
    sent = d.serial->Write(msg, len);
  else if (d.midi)
    sent = d.midi->Send(msg, len);
  else if (d.virtualPort)
    sent = d.virtualPort->Send(msg, len);
  return sent ? 0 : -1;
}

namespace {

Received ReceiveMidi(MidiReceiver& receiver, std::uint8_t* buf, std::size_t capacity,
                     std::chrono::milliseconds deadline) {
  switch (receiver.WaitFirstItem(buf, capacity, receiver.Deadlines().Now() + deadline)) {
    case MidiReceiver::kOk:
      return {};
    case MidiReceiver::kEmpty:
      return {ReceiveFailure::kNoAnswer};
    case MidiReceiver::kBroken:
      return {ReceiveFailure::kCutShort};
    case MidiReceiver::kClosed:
      break;
  }
  return {ReceiveFailure::kPortGone};
}

}  // namespace

ReceiveFailure Connection::Receive(std::uint8_t* buf, std::size_t capacity,
                                   std::optional<std::chrono::milliseconds> wait, bool* silent) {
  Received r{ReceiveFailure::kNoAnswer, true};  // no connection
  if (buf != nullptr && capacity > 0) {
    std::lock_guard<std::mutex> receiving(impl_->receiveMutex);
    std::shared_ptr<SerialPort> serial;
    std::shared_ptr<MidiReceiver> receiver;
    {
      std::lock_guard<std::mutex> lock(impl_->portMutex);
      serial = impl_->serial;
      receiver = impl_->receiver;
    }
    if (serial) {
      r = wait ? ReceiveSerial(*serial, impl_->clock, buf, capacity, impl_->clock.Now() + *wait)
               : ReceiveSerial(*serial, impl_->clock, buf, capacity);
    } else if (receiver) {
      r = ReceiveMidi(*receiver, buf, capacity,
                      wait ? *wait : std::chrono::milliseconds(impl_->replyDeadlineMs.load()));
    }
  }
  *silent = r.silent;
  return r.failure;
}

int Connection::GetSysExFromQS(std::uint8_t* buf, std::size_t capacity) {
  bool silent = false;
  const ReceiveFailure failure = Receive(buf, capacity, std::nullopt, &silent);
  // The alert may need the GUI thread: nothing of the link is held while it shows.
  if (failure != ReceiveFailure::kNone && !silent) impl_->Error();
  return failure == ReceiveFailure::kNone ? 0 : -1;
}

int Connection::ReceiveQuietly(std::uint8_t* buf, std::size_t capacity,
                               std::chrono::milliseconds wait) {
  bool silent = false;
  return Receive(buf, capacity, wait, &silent) == ReceiveFailure::kNone ? 0 : -1;
}

ReceiveFailure Connection::ReceiveQuietly(std::uint8_t* buf, std::size_t capacity) {
  bool silent = false;
  const ReceiveFailure failure = Receive(buf, capacity, std::nullopt, &silent);
  if (failure == ReceiveFailure::kPortGone)
    impl_->SetLastError("the port " + PortName() + " went away");
  return failure;
}

void Connection::DiscardUntilQuiet() {
  std::shared_ptr<SerialPort> serial;
  std::shared_ptr<MidiReceiver> receiver;
  Type type = kNone;
  {
    std::lock_guard<std::mutex> lock(impl_->portMutex);
    serial = impl_->serial;
    receiver = impl_->receiver;
    type = impl_->type;
  }
  // The in-process instrument's replies are all queued already, even the late ones.
  if (type == kVirtual && receiver) return receiver->DiscardAll();
  const auto quiet = std::chrono::milliseconds(serial ? impl_->byteTimeoutMs.load()
                                                      : impl_->replyDeadlineMs.load());
  // A far end that never stops sending is given up on after a while: the requests
  // then fail on their own.
  if (serial) serial->DiscardUntilQuiet(quiet, impl_->clock.Now() + 4 * quiet);
  else if (receiver) receiver->DiscardUntilQuiet(quiet, impl_->clock.Now() + 4 * quiet);
}

void Connection::DiscardPendingInput() {
  std::lock_guard<std::mutex> lock(impl_->portMutex);
  if (impl_->serial) impl_->serial->DiscardInput();
  if (impl_->receiver) impl_->receiver->DiscardReady();
}

void Connection::SetTransmissionErrorHandler(std::function<void()> handler) {
  std::lock_guard<std::mutex> lock(impl_->handlerMutex);
  impl_->onError = std::move(handler);
}

VirtualQS* Connection::GetVirtualQS() {
  std::lock_guard<std::mutex> lock(impl_->portMutex);
  return impl_->synth.get();
}

void Connection::WithVirtualQS(const std::function<void(VirtualQS&)>& f) {
  VirtualQS* synth = GetVirtualQS();
  if (synth == nullptr) return;
  std::lock_guard<std::mutex> lock(VirtualPort::SynthMutex());
  f(*synth);
}

void Connection::SetReplyDeadline(std::chrono::milliseconds deadline) {
  impl_->replyDeadlineMs = deadline.count();
}

void Connection::SetByteTimeout(std::chrono::milliseconds timeout) {
  impl_->byteTimeoutMs = timeout.count();
  std::lock_guard<std::mutex> lock(impl_->portMutex);
  if (impl_->serial) impl_->serial->SetTimeout(timeout);
}

}  // namespace qs
