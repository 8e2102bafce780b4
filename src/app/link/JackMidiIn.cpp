/*
 * Receives MIDI through a JACK client and hands it on as whole messages. Open sets up what the
 * process callback reads and only then activates the client; from there JACK calls Process each
 * cycle, and the handler runs inside that call. A SysEx message split over several events waits in
 * sysex_ from one cycle to the next. Without JACK built in, Open just fails.
 */
#include "app/link/JackMidiIn.h"

#ifdef TONARIC_HAVE_JACK
#include <jack/jack.h>
#include <jack/midiport.h>
#endif

namespace qs {

namespace {
// Longer than any QS message: a SysEx message that grows past it is dropped.
constexpr std::size_t kMaxSysEx = 1 << 16;
}  // namespace

JackMidiIn::~JackMidiIn() { Close(); }

#ifdef TONARIC_HAVE_JACK

bool JackMidiIn::Open(const std::string& clientName, const std::string& portName,
                      const std::string& source, Handler handler) {
  Close();
  jack_client_t* client = jack_client_open(clientName.c_str(), JackNoStartServer, nullptr);
  if (client == nullptr) return false;
  handler_ = std::move(handler);
  // A half message left by the last connection would otherwise swallow the first events of this
  // one.
  sysex_.clear();
  sysex_.reserve(1024);
  port_ = jack_port_register(client, portName.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  if (port_ == nullptr || jack_set_process_callback(client, &Process, this) || jack_activate(client) ||
      (!source.empty() && jack_connect(client, source.c_str(), jack_port_name(port_)) != 0)) {
    // client_ is still null here, so Close would do nothing: the client is closed through the
    // local pointer.
    jack_client_close(client);  // deactivates first
    port_ = nullptr;
    handler_ = nullptr;
    return false;
  }
  client_ = client;
  return true;
}

void JackMidiIn::Close() {
  if (client_ == nullptr) return;
  // Deactivated, the client gets no more cycles or graph notifications; its port goes
  // with the client.
  jack_deactivate(client_);
  jack_client_close(client_);
  client_ = nullptr;
  port_ = nullptr;
  handler_ = nullptr;
}

int JackMidiIn::Process(std::uint32_t frames, void* arg) {
  auto* self = static_cast<JackMidiIn*>(arg);
  void* buffer = jack_port_get_buffer(self->port_, frames);
  if (buffer == nullptr) return 0;
  const std::uint32_t count = jack_midi_get_event_count(buffer);
  for (std::uint32_t i = 0; i < count; ++i) {
    jack_midi_event_t event;
    if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0) continue;
    const std::uint8_t* b = event.buffer;
    if (self->sysex_.empty()) {
      if (b[0] == 0xF8 || b[0] == 0xFE || b[0] == 0xF1) continue;
      if (b[0] != 0xF0) {
        self->handler_(std::vector<std::uint8_t>(b, b + event.size));
        continue;
      }
    }
    // A SysEx message: gathered until the event that ends with its F7.
    self->sysex_.insert(self->sysex_.end(), b, b + event.size);
    // F0 01 02 followed by 03 F7 leaves three bytes waiting, then hands over five. The end is
    // looked for before the size, so a message that passes the limit with its last event is still
    // delivered.
    if (self->sysex_.back() == 0xF7) {
      self->handler_(self->sysex_);
      self->sysex_.clear();
    } else if (self->sysex_.size() > kMaxSysEx) {
      self->sysex_.clear();
    }
  }
  return 0;
}

#else

bool JackMidiIn::Open(const std::string&, const std::string&, const std::string&, Handler) {
  return false;
}
void JackMidiIn::Close() {}
int JackMidiIn::Process(std::uint32_t, void*) { return 0; }

#endif

}  // namespace qs
