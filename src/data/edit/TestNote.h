#pragma once
// The test note: middle C at velocity 100 on a channel, held a moment, as "Play Test
// Note" and auditions sound it. One per line to the instrument: a note played while
// the last is held ends that one first, and every note-on gets its note-off, also when
// the window that played it has closed. The hold runs on the line's clock.
// Standard library only.
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/edit/Clock.h"
#include "data/edit/LiveSender.h"

namespace qs {

class TestNote {
 public:
  static constexpr int kKey = 60;
  static constexpr int kVelocity = 100;
  static constexpr std::chrono::milliseconds kHold{400};
  // The note-on or note-off on channel (1..16, clamped).
  static std::vector<std::uint8_t> Message(int channel, bool on);

  TestNote(LiveSender& sender, Clock& clock);
  ~TestNote();  // a held note ends
  TestNote(const TestNote&) = delete;
  TestNote& operator=(const TestNote&) = delete;

  // The note-on now, its note-off after the hold. onFailure runs on the sender's
  // thread when the note-on cannot go.
  void Play(int channel, LiveSender::Failed onFailure = nullptr);
  bool Holding() const { return held_ != 0; }

 private:
  void End();

  LiveSender& sender_;
  std::unique_ptr<Clock::Timer> hold_;
  int held_ = 0;  // the channel of the note held, 0: none
};

}  // namespace qs
