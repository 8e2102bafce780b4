// The MIDI receive queue takes whatever the port delivers, of any length and content,
// and hands out only whole messages that fit the caller's buffer.
#include <deque>

#include "Formats.h"
#include "FuzzSupport.h"
#include "app/link/MidiReceiver.h"

namespace {

// The entry's message up to its first F7, or nothing when it is no whole message.
std::size_t WholeLength(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty() || bytes[0] != 0xF0) return 0;
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    if (bytes[i] == 0xF7) return i + 1;
    if (bytes[i] & 0x80) return 0;
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  qs::MidiReceiver receiver;
  std::deque<std::vector<std::uint8_t>> queued;  // what the queue should hold

  while (!in.empty()) {
    switch (in.Byte() % fuzz::kMidiOpCount) {
      case fuzz::kOpSystemExclusive: {
        const std::vector<std::uint8_t> body = in.Bytes(in.Word());
        receiver.SystemExclusive(body.empty() ? nullptr : body.data(), body.size());
        std::vector<std::uint8_t> framed{0xF0};
        framed.insert(framed.end(), body.begin(), body.end());
        framed.push_back(0xF7);
        queued.push_back(std::move(framed));
        break;
      }
      case fuzz::kOpPush: {
        std::vector<std::uint8_t> raw = in.Bytes(in.Byte());
        queued.push_back(raw);
        receiver.Push(std::move(raw));
        break;
      }
      case fuzz::kOpFirstItem: {
        const std::size_t capacity = fuzz::Capacity(in.Byte());
        std::vector<std::uint8_t> dst(capacity, 0xAA);
        const qs::MidiReceiver::Result r = receiver.FirstItem(dst.data(), capacity);
        if (queued.empty()) {
          FUZZ_CHECK(r == qs::MidiReceiver::kEmpty);
          break;
        }
        const std::vector<std::uint8_t> oldest = std::move(queued.front());
        queued.pop_front();
        const std::size_t len = WholeLength(oldest);
        if (len == 0 || len > capacity) {
          FUZZ_CHECK(r == qs::MidiReceiver::kBroken);
        } else {
          FUZZ_CHECK(r == qs::MidiReceiver::kOk);
          FUZZ_CHECK(std::equal(oldest.begin(), oldest.begin() + long(len), dst.begin()));
          FUZZ_CHECK(fuzz::IsWholeMessage(dst.data(), len));
        }
        break;
      }
      default:
        receiver.DiscardReady();
        queued.clear();
        break;
    }
    FUZZ_CHECK(receiver.Size() == queued.size());
  }
  return 0;
}
