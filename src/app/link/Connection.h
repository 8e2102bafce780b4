#pragma once
// The one connection to the QS: at most one open port, serial, MIDI or the
// in-process virtual QS. No widgets: the transmission-error alert is raised through
// a handler that the application installs.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/SynthLink.h"

namespace qs {

class VirtualQS;

class Connection : public SynthLink {
 public:
  static constexpr const char* kVirtualQSName = "Virtual QS";
  enum Type { kNone = -1, kMidi = 0, kSerial = 1, kVirtual = 2 };

  Connection();
  ~Connection() override;

  // The machine's serial devices, the MIDI ports of every API that can be opened,
  // then "Virtual QS": the labels of "Connect at".
  static std::vector<std::string> SerialPortNames();
  static std::vector<std::string> MidiPortNames();
  static std::vector<std::string> PortNames();

  // Closes the current port and opens the one of that name: a MIDI port, else a
  // serial device (any path, a pseudo-terminal too), else "Virtual QS". 0 when a port
  // is open afterwards, -1 when none is.
  int ChangeConnectionType(const std::string& name);
  int GetConnectionType() const;
  std::string PortName() const;

  int SendSysExToQS(const std::uint8_t* msg) override;
  int GetSysExFromQS(std::uint8_t* buf, std::size_t capacity) override;

  // Called once per failed receive that the user must hear of.
  void SetTransmissionErrorHandler(std::function<void()> handler);

  // The in-process instrument behind "Virtual QS" (created on first use, kept across
  // reconnections so that its memory survives), or nullptr.
  VirtualQS* GetVirtualQS();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qs
