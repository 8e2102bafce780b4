#pragma once
// A JACK MIDI input of our own. RtMidi's JACK input unregisters its port while its
// client is still active, which races with JACK's notification thread and now and
// then crashes the process when the port closes. This one deactivates the client
// before closing it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace qs {

class JackMidiIn {
 public:
  // Called on JACK's process thread with each message received: a SysEx message
  // gathered whole (F0 .. F7, also when it came in pieces), or any other event as it
  // came. Timing clock, MIDI time code and active sensing are left out.
  using Handler = std::function<void(const std::vector<std::uint8_t>&)>;

  JackMidiIn() = default;
  ~JackMidiIn();
  JackMidiIn(const JackMidiIn&) = delete;
  JackMidiIn& operator=(const JackMidiIn&) = delete;

  // Opens a client with one input port called portName, delivering to handler, and
  // connects the JACK port of full name source to it (none when source is empty).
  // False when JACK was not built in, there is no server or no such source.
  bool Open(const std::string& clientName, const std::string& portName, const std::string& source,
            Handler handler);
  void Close();
  bool IsOpen() const { return client_ != nullptr; }

 private:
  static int Process(std::uint32_t frames, void* self);

  jack_client_t* client_ = nullptr;
  jack_port_t* port_ = nullptr;
  Handler handler_;
  std::vector<std::uint8_t> sysex_;  // a SysEx message still waiting for its F7
};

}  // namespace qs
