#include "app/link/JackMidiOut.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace qs {

namespace {
constexpr std::size_t kQueueBytes = 1 << 17;  // a whole bank and more
using Length = std::uint32_t;
jack_ringbuffer_t* Ring(void* q) { return static_cast<jack_ringbuffer_t*>(q); }
}  // namespace

JackMidiOut::~JackMidiOut() { Close(); }

bool JackMidiOut::Open(const std::string& clientName, const std::string& destination,
                       const std::string& portName) {
  Close();
  jack_client_t* client = jack_client_open(clientName.c_str(), JackNoStartServer, nullptr);
  if (client == nullptr) return false;
  port_ = jack_port_register(client, portName.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  queue_ = jack_ringbuffer_create(kQueueBytes);
  // What the process callback reads is set before it first runs.
  framesPerByte_ = wireRate_ > 0 ? 10.0 * double(jack_get_sample_rate(client)) / wireRate_ : 0;
  processClient_ = client;
  destination_ = destination;
  lost_ = false;
  messagesOut_ = 0;
  // The destination is watched from the start: a peer that dies or is disconnected
  // makes the sends fail instead of vanishing into a port that leads nowhere.
  jack_on_shutdown(client, &ServerGone, this);
  if (port_ == nullptr || queue_ == nullptr || jack_set_process_callback(client, &Process, this) ||
      jack_set_port_registration_callback(client, &PortRegistered, this) ||
      jack_set_port_connect_callback(client, &PortConnected, this) || jack_activate(client) ||
      (!destination.empty() && jack_connect(client, jack_port_name(port_), destination.c_str()) != 0)) {
    jack_client_close(client);
    if (queue_) jack_ringbuffer_free(Ring(queue_));
    queue_ = nullptr;
    port_ = nullptr;
    return false;
  }
  client_ = client;
  return true;
}

void JackMidiOut::Close() {
  if (client_ == nullptr) return;
  // What is still queued gets a few cycles to leave.
  for (int i = 0; i < 100 && jack_ringbuffer_read_space(Ring(queue_)) > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  jack_deactivate(client_);
  jack_client_close(client_);
  jack_ringbuffer_free(Ring(queue_));
  client_ = nullptr;
  port_ = nullptr;
  queue_ = nullptr;
}

bool JackMidiOut::IsDestination(std::uint32_t id) const {
  if (destination_.empty() || processClient_ == nullptr) return false;
  jack_port_t* port = jack_port_by_id(processClient_, id);
  return port != nullptr && destination_ == jack_port_name(port);
}

void JackMidiOut::PortRegistered(std::uint32_t port, int registered, void* arg) {
  auto* self = static_cast<JackMidiOut*>(arg);
  if (!registered && self->IsDestination(port)) self->lost_ = true;
}

void JackMidiOut::PortConnected(std::uint32_t a, std::uint32_t b, int connected, void* arg) {
  auto* self = static_cast<JackMidiOut*>(arg);
  if (connected || self->port_ == nullptr) return;
  jack_port_t* pa = jack_port_by_id(self->processClient_, a);
  jack_port_t* pb = jack_port_by_id(self->processClient_, b);
  if ((pa == self->port_ && self->IsDestination(b)) || (pb == self->port_ && self->IsDestination(a)))
    self->lost_ = true;
}

void JackMidiOut::ServerGone(void* arg) { static_cast<JackMidiOut*>(arg)->lost_ = true; }

bool JackMidiOut::Send(const std::uint8_t* msg, std::size_t len, std::chrono::milliseconds timeout) {
  if (client_ == nullptr || lost_ || len == 0 || len + sizeof(Length) > kQueueBytes) return false;
  std::vector<char> entry(sizeof(Length) + len);
  const Length n = Length(len);
  std::memcpy(entry.data(), &n, sizeof n);
  std::memcpy(entry.data() + sizeof n, msg, len);
  auto room = [&] { return jack_ringbuffer_write_space(Ring(queue_)) >= entry.size(); };
  clock_.PollUntil(clock_.Now() + timeout, [&] { return lost_ || room(); },
                   [] { return std::chrono::milliseconds(1); });
  if (!room()) return false;
  // The cycle reads an entry only once it is there whole.
  jack_ringbuffer_write(Ring(queue_), entry.data(), entry.size());
  return true;
}

bool JackMidiOut::Drain() {
  if (client_ == nullptr || lost_) return false;
  using namespace std::chrono;
  auto wireLeft = [this] {
    const std::int32_t frames = std::int32_t(wireFree_.load() - jack_frame_time(client_));
    const double rate = double(jack_get_sample_rate(client_));
    return microseconds(frames > 0 && rate > 0 ? std::int64_t(frames * 1e6 / rate) : 0);
  };
  const std::size_t queued = jack_ringbuffer_read_space(Ring(queue_));
  const auto need = microseconds(wireRate_ > 0 ? std::int64_t(queued) * 10 * 1000000 / wireRate_ : 0);
  // The margin covers a few cycles and a busy machine: what is left after it is given
  // up (a stopped server). The bytes' own time on the wire is real time.
  const auto deadline = clock_.Now() + need + need / 4 + milliseconds(500);
  auto idle = [&] {
    return jack_ringbuffer_read_space(Ring(queue_)) == 0 && (wireRate_ == 0 || wireLeft().count() == 0);
  };
  bool drained = false;
  clock_.PollUntil(
      deadline, [&] { return (drained = idle()) || lost_; },
      [&] { return std::clamp<WaitClock::Duration>(wireLeft(), milliseconds(1), milliseconds(20)); });
  return drained;
}

int JackMidiOut::Process(std::uint32_t frames, void* arg) {
  auto* self = static_cast<JackMidiOut*>(arg);
  void* buffer = jack_port_get_buffer(self->port_, frames);
  jack_midi_clear_buffer(buffer);
  const bool paced = self->framesPerByte_ > 0;
  const std::uint32_t cycle = paced ? jack_last_frame_time(self->processClient_) : 0;
  std::uint32_t wire = self->wireFree_.load(std::memory_order_relaxed);
  // An idle wire starts again from this cycle.
  if (paced && (!self->wireStarted_ || std::int32_t(wire - cycle) < 0)) wire = cycle;
  self->wireStarted_ = true;
  bool wrote = false;
  // What is queued for a destination that has gone leaves for nowhere: it stays.
  for (; !self->lost_.load(std::memory_order_relaxed);) {
    if (paced && std::int32_t(wire - cycle) >= std::int32_t(frames)) break;  // wire busy this cycle
    Length n = 0;
    if (jack_ringbuffer_peek(Ring(self->queue_), reinterpret_cast<char*>(&n), sizeof n) != sizeof n) break;
    if (jack_ringbuffer_read_space(Ring(self->queue_)) < sizeof n + n) break;
    const std::uint32_t at = paced ? wire - cycle : 0;
    jack_midi_data_t* data =
        jack_midi_max_event_size(buffer) >= n ? jack_midi_event_reserve(buffer, at, n) : nullptr;
    if (data == nullptr) {
      // Too big for even an empty buffer: it can never go, and would hold up the rest.
      if (!wrote) {
        jack_ringbuffer_read_advance(Ring(self->queue_), sizeof n + n);
        continue;
      }
      break;  // the rest waits for the next cycle
    }
    jack_ringbuffer_read_advance(Ring(self->queue_), sizeof n);
    jack_ringbuffer_read(Ring(self->queue_), reinterpret_cast<char*>(data), n);
    wrote = true;
    self->messagesOut_.fetch_add(1, std::memory_order_relaxed);
    if (paced) wire += std::uint32_t(double(n) * self->framesPerByte_ + 0.5);
  }
  self->wireFree_.store(wire, std::memory_order_relaxed);
  return 0;
}

}  // namespace qs
