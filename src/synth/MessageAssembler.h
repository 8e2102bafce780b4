#pragma once
// Gathers the SysEx messages, and the channel messages (notes) between them, out of a
// stream of bytes as a serial line or a MIDI port carries them: bytes outside a
// message are dropped, real-time bytes inside one are passed over, and a status byte
// that breaks a message off ends it unfinished.
// Standard library only.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qs {

class MessageAssembler {
 public:
  explicit MessageAssembler(std::size_t maxLength = 1 << 16) : max_(maxLength) {}
  // Adds one byte; true when it completed a message, which is then in *out.
  bool Feed(std::uint8_t byte, std::vector<std::uint8_t>* out);
  bool InMessage() const { return !current_.empty(); }

 private:
  std::size_t max_;
  std::vector<std::uint8_t> current_;
};

}  // namespace qs
