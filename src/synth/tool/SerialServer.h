#pragma once
// The virtual QS on a serial line: it serves the master side of a pseudo-terminal
// whose device (/dev/pts/N) the other program opens as its serial port.
#include <atomic>
#include <chrono>
#include <string>

#include "synth/WireClock.h"

namespace qs {

class ServedSynth;

class SerialServer {
 public:
  explicit SerialServer(ServedSynth& synth) : synth_(synth) {}
  ~SerialServer();
  SerialServer(const SerialServer&) = delete;
  SerialServer& operator=(const SerialServer&) = delete;

  // Creates the pseudo-terminal. False when the machine has none to give.
  bool OpenPty();
  const std::string& Path() const { return path_; }
  int MasterFd() const { return master_; }

  // Reads requests and dumps and writes the replies, paced, until stop is set.
  void Run(const std::atomic<bool>& stop);

 private:
  // The first byte goes on the line no earlier than from.
  bool WritePaced(const std::uint8_t* data, std::size_t len,
                  std::chrono::steady_clock::time_point from, const std::atomic<bool>& stop);

  ServedSynth& synth_;
  int master_ = -1;
  int slave_ = -1;  // kept open so that the line stays up between the other side's opens
  std::string path_;
  WireClock in_;   // the line from the other side
  WireClock out_;  // the line to it
  bool heardWhileSending_ = false;  // bytes came while the last reply was going out
};

}  // namespace qs
