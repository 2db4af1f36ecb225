// Signals. The handlers only record; the core acts at its next console write
// or file operation, where ending the process is safe.
#include <signal.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/terminal_posix.h"

namespace vantor::platform {

namespace {

volatile sig_atomic_t userBreak = 0;
volatile sig_atomic_t terminationSignal = 0;
volatile sig_atomic_t stopRequested = 0;

void OnInterrupt(int) { userBreak = 1; }
void OnTermination(int signalNumber) { terminationSignal = signalNumber; }
void OnStop(int) { stopRequested = 1; }

// A signal ignored when the process started (nohup, a background job of a
// non-interactive shell) stays ignored.
void Catch(int signalNumber, void (*handler)(int), int flags) {
  struct sigaction current {};
  if (::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  ::sigaction(signalNumber, &action, nullptr);
}

// Stops as the suspend key asks, with the terminal as a shell expects it,
// and draws the whole screen again when continued.
void StopForJobControl(const ScreenModel& screen) {
  stopRequested = 0;
  StopTone();
  RestoreTerminal(screen);
  ::signal(SIGTSTP, SIG_DFL);
  ::raise(SIGTSTP);  // returns when continued (at once in an orphaned process group)
  Catch(SIGTSTP, OnStop, 0);
  RedrawTerminal(screen);
}

}  // namespace

void InstallSignalHandlers() {
  Catch(SIGINT, OnInterrupt, 0);
  // A second SIGTERM or SIGHUP ends the process at once, should the first
  // not be acted on (a call that never returns).
  Catch(SIGTERM, OnTermination, SA_RESETHAND);
  Catch(SIGHUP, OnTermination, SA_RESETHAND);
  // The suspend key: the terminal is handed back usable before stopping.
  Catch(SIGTSTP, OnStop, 0);
}

bool UserBreakPending() { return userBreak != 0; }

void ActOnTerminationSignal(const ScreenModel& screen) {
  if (stopRequested != 0) StopForJobControl(screen);
  int signalNumber = terminationSignal;
  if (signalNumber == 0) return;
  StopTone();
  AbandonAllCreated();
  RestoreTerminal(screen);
  // Ended by the signal itself, so the parent sees how the process ended.
  ::signal(signalNumber, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signalNumber);
  ::_exit(128 + signalNumber);
}

}  // namespace vantor::platform
