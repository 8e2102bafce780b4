#include "synth/MessageAssembler.h"

namespace qs {

bool MessageAssembler::Feed(std::uint8_t byte, std::vector<std::uint8_t>* out) {
  if (byte >= 0xF8) return false;  // real-time: may come anywhere, belongs to no message
  if (byte == 0xF0) {
    current_.assign(1, byte);
    return false;
  }
  if (current_.empty()) return false;
  if ((byte & 0x80) && byte != 0xF7) {
    current_.clear();
    return false;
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
