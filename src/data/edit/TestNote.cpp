/*
 * Sounds one held note through the sender; the hold timer, the next Play and the destructor all
 * finish it through End, which uses held_ to address the note-off.
 */
#include "data/edit/TestNote.h"

#include <algorithm>

namespace qs {

std::vector<std::uint8_t> TestNote::Message(int channel, bool on) {
  const std::uint8_t status = std::uint8_t((on ? 0x90 : 0x80) | (std::clamp(channel, 1, 16) - 1));
  return {status, std::uint8_t(kKey), std::uint8_t(on ? kVelocity : 0)};
}

TestNote::TestNote(LiveSender& sender, Clock& clock)
    : sender_(sender), hold_(clock.MakeTimer([this] { End(); }, false)) {}

TestNote::~TestNote() { End(); }

void TestNote::Play(int channel, LiveSender::Failed onFailure) {
  End();
  held_ = std::clamp(channel, 1, 16);
  sender_.PostShort(Message(held_, true), std::move(onFailure));
  hold_->Start(kHold);
}

void TestNote::End() {
  hold_->Stop();
  // A second End finds held_ at 0 and sends nothing.
  if (held_ == 0) return;
  sender_.PostShort(Message(held_, false));
  held_ = 0;
}

}  // namespace qs
