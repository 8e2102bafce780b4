#include "data/edit/RefreshPulse.h"

#include <chrono>

namespace qs {

RefreshPulse::RefreshPulse(Clock& clock, Send send, Failed failed)
    : send_(std::move(send)), failed_(std::move(failed)) {
  SetClock(clock);
}

void RefreshPulse::SetClock(Clock& clock) {
  timer_ = clock.MakeTimer([this] { Tick(); }, true);
  period_ = 0;
}

void RefreshPulse::SetPeriod(long microseconds) {
  period_ = microseconds > 0 ? microseconds : 0;
  if (period_ == 0)
    timer_->Stop();
  else
    timer_->Start(std::chrono::milliseconds(period_ / 1000));
}

void RefreshPulse::Tick() {
  if ((send_ ? send_() : -1) == 0) return;
  // Stop first: the owner's alert waits for the user, and no tick may come meanwhile.
  timer_->Stop();
  period_ = 0;
  if (failed_) failed_();
}

}  // namespace qs
