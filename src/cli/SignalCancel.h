#pragma once
// Ctrl-C or a termination during a transfer from the command line: the first ends
// the transfer after its current step, so that what arrived is kept; a second ends
// the program at once, removing a file half written.
#include <atomic>
#include <csignal>

namespace qs::cli {

// Set by the first signal while a SignalsCancel lives.
std::atomic<bool>& CancelFlag();
// The signal that set it, or 0.
int CancelSignal();

class SignalsCancel {
 public:
  SignalsCancel();
  ~SignalsCancel();
  SignalsCancel(const SignalsCancel&) = delete;
  SignalsCancel& operator=(const SignalsCancel&) = delete;

 private:
  struct sigaction oldInt_{}, oldTerm_{};
};

}  // namespace qs::cli
