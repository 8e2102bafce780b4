/*
 * Turns SIGINT and SIGTERM into a flag that a transfer can poll, for as long as a SignalsCancel
 * object exists.
 */
#include "cli/SignalCancel.h"

#include <unistd.h>

#include "library/core/FileAccess.h"

namespace qs::cli {

namespace {
std::atomic<bool> g_cancel{false};
volatile sig_atomic_t g_signal = 0;

void OnSignal(int sig) {
  if (g_signal != 0) {
    const char* tmp = PendingTemporaryFile();
    // POSIX allows unlink and _exit in a signal handler, but not exit with its cleanup.
    if (*tmp) unlink(tmp);
    _exit(128 + sig);
  }
  g_signal = sig;
  g_cancel.store(true);
}
}  // namespace

std::atomic<bool>& CancelFlag() { return g_cancel; }
int CancelSignal() { return g_signal; }

SignalsCancel::SignalsCancel() {
  // Cleared before the handlers go in, so an early signal is not wiped out.
  g_cancel = false;
  g_signal = 0;
  struct sigaction sa{};
  sa.sa_handler = &OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, &oldInt_);
  sigaction(SIGTERM, &sa, &oldTerm_);
}

SignalsCancel::~SignalsCancel() {
  sigaction(SIGINT, &oldInt_, nullptr);
  sigaction(SIGTERM, &oldTerm_, nullptr);
}

}  // namespace qs::cli
