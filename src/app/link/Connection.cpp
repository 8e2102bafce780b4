#include "app/link/Connection.h"

#include <algorithm>
#include <atomic>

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
  // Held for the whole of one message, so that two messages never interleave.
  std::mutex sendMutex;
  // Held by a receive for its whole wait, and while the port changes.
  std::mutex receiveMutex;
  // Guards the fields; only ever held briefly.
  mutable std::mutex portMutex;
  Type type = kNone;
  std::string name;
  std::unique_ptr<SerialPort> serial;
  std::unique_ptr<MidiPort> midi;
  std::unique_ptr<MidiReceiver> receiver;
  std::unique_ptr<VirtualPort> virtualPort;
  std::unique_ptr<VirtualQS> synth;
  std::function<void()> onError;
  std::mutex handlerMutex;
  std::atomic<long long> replyDeadlineMs{kReplyDeadline.count()};
  std::atomic<long long> byteTimeoutMs{kByteTimeout.count()};

  void Close() {
    if (midi) midi->Close();
    midi.reset();
    serial.reset();
    virtualPort.reset();
    receiver.reset();
    type = kNone;
    name.clear();
  }

  void Error() {
    std::function<void()> handler;
    {
      std::lock_guard<std::mutex> lock(handlerMutex);
      handler = onError;
    }
    if (handler) handler();
  }

  int ReceiveSerial(std::uint8_t* buf, std::size_t capacity);
  int ReceiveQueue(std::uint8_t* buf, std::size_t capacity);
};

Connection::Connection() : impl_(std::make_unique<Impl>()) {}
Connection::~Connection() {
  std::scoped_lock lock(impl_->sendMutex, impl_->receiveMutex, impl_->portMutex);
  impl_->Close();
}

std::vector<std::string> Connection::SerialPortNames() { return SerialPort::DeviceNames(); }
std::vector<std::string> Connection::MidiPortNames() { return MidiPort::PortNames(); }

std::vector<std::string> Connection::PortNames() {
  std::vector<std::string> names = SerialPortNames();
  for (std::string& n : MidiPortNames()) names.push_back(std::move(n));
  names.push_back(kVirtualQSName);
  return names;
}

int Connection::ChangeConnectionType(const std::string& name) {
  std::scoped_lock lock(impl_->sendMutex, impl_->receiveMutex, impl_->portMutex);
  Impl& d = *impl_;
  d.Close();
  auto receiver = std::make_unique<MidiReceiver>();
  auto midi = std::make_unique<MidiPort>();
  if (name == kVirtualQSName) {
    if (!d.synth) {
      std::lock_guard<std::mutex> synthLock(VirtualPort::SynthMutex());
      d.synth = std::make_unique<VirtualQS>();
    }
    d.receiver = std::move(receiver);
    d.virtualPort = std::make_unique<VirtualPort>(d.synth.get(), d.receiver.get());
    d.type = kVirtual;
  } else if (midi->Open(name, receiver.get())) {
    d.receiver = std::move(receiver);
    d.midi = std::move(midi);
    d.type = kMidi;
  } else if (auto serial = std::make_unique<SerialPort>(); serial->Open(name)) {
    serial->SetTimeout(std::chrono::milliseconds(d.byteTimeoutMs.load()));
    d.serial = std::move(serial);
    d.type = kSerial;
  } else {
    return -1;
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
  if (d.serial)
    sent = d.serial->Write(msg, len);
  else if (d.midi)
    sent = d.midi->Send(msg, len);
  else if (d.virtualPort)
    sent = d.virtualPort->Send(msg, len);
  return sent ? 0 : -1;
}

int Connection::Impl::ReceiveSerial(std::uint8_t* buf, std::size_t capacity) {
  if (!serial->WaitForInput()) {
    Error();
    return -1;
  }
  // Bytes before the F0 are skipped one at a time; a silent line here fails quietly.
  std::uint8_t b = 0;
  do {
    if (serial->ReadByte(&b) != 1) return -1;
  } while (b != kSysExStart);
  buf[0] = b;
  std::size_t i = 1;
  for (;;) {
    if (serial->ReadByte(&b) != 1) {
      Error();
      return -1;
    }
    if (b >= 0xF8) continue;  // real-time bytes may come between any two bytes
    if ((b & 0x80) && b != kSysExEnd) {
      Error();  // a status byte breaks the message off
      return -1;
    }
    if (i >= capacity) {
      Error();
      return -1;
    }
    buf[i++] = b;
    if (b == kSysExEnd) return 0;
  }
}

int Connection::Impl::ReceiveQueue(std::uint8_t* buf, std::size_t capacity) {
  const auto deadline =
      MidiReceiver::Clock::now() + std::chrono::milliseconds(replyDeadlineMs.load());
  if (receiver->WaitFirstItem(buf, capacity, deadline) == MidiReceiver::kOk) return 0;
  Error();
  return -1;
}

int Connection::GetSysExFromQS(std::uint8_t* buf, std::size_t capacity) {
  if (buf == nullptr || capacity == 0) return -1;
  // The port cannot change under a receive: ChangeConnectionType waits for it.
  std::lock_guard<std::mutex> lock(impl_->receiveMutex);
  Impl& d = *impl_;
  if (d.serial) return d.ReceiveSerial(buf, capacity);
  if (d.receiver) return d.ReceiveQueue(buf, capacity);
  return -1;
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
