#include "app/quit_signal.h"

#include <csignal>

namespace quorrel {

namespace {
volatile std::sig_atomic_t quitSignal = 0;

void OnQuitSignal(int) {
  quitSignal = 1;
}
}  // namespace

void InstallQuitSignals() {
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // The terminal that started the game closing would otherwise end it without a save.
  sigaction(SIGHUP, &action, nullptr);
}

bool QuitSignalled() {
  return quitSignal != 0;
}
void ClearQuitSignal() {
  quitSignal = 0;
}

}  // namespace quorrel
