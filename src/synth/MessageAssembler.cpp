#include "synth/MessageAssembler.h"

namespace qs {

namespace {
// Data bytes that follow a channel status byte: program change and channel pressure
// carry one, the others two.
std::size_t ChannelDataBytes(std::uint8_t status) {
  const std::uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}
}  // namespace

bool MessageAssembler::Feed(std::uint8_t byte, std::vector<std::uint8_t>* out) {
  if (byte >= 0xF8) return false;  // real-time: may come anywhere, belongs to no message
  if (byte == 0xF0) {
    current_.assign(1, byte);
    return false;
  }
  if (byte >= 0x80 && byte < 0xF0) {  // a channel message starts (and breaks off a SysEx)
    current_.assign(1, byte);
    return false;
  }
  if (current_.empty()) return false;
  if ((byte & 0x80) && byte != 0xF7) {
    current_.clear();
    return false;
  }
  if (current_[0] != 0xF0) {
    if (byte & 0x80) {
      current_.clear();
      return false;
    }
    current_.push_back(byte);
    if (current_.size() < 1 + ChannelDataBytes(current_[0])) return false;
    out->swap(current_);
    current_.clear();
    return true;
  }
  current_.push_back(byte);
  if (byte == 0xF7) {
    out->swap(current_);
    current_.clear();
    return true;
  }
  if (current_.size() >= max_) current_.clear();
  return false;
}

}  // namespace qs
