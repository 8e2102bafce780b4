#pragma once
// The application's clock: timers on the Qt event loop of the thread that makes them.
#include "data/edit/Clock.h"

class EventLoopClock final : public qs::Clock {
 public:
  std::unique_ptr<Timer> MakeTimer(Tick tick, bool repeat) override;
  // The one the editors use unless they are handed another.
  static EventLoopClock& Instance();
};
