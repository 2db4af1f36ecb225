// Signals. The handlers only record; the core acts at its next console write
// or file operation, where ending the process is safe. The one exception is
// a second termination signal while the first is still not acted on: the
// handler then restores the terminal itself and ends the process.
#include <signal.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/terminal_posix.h"

namespace vantor::platform {

namespace {

volatile sig_atomic_t userBreak = 0;
volatile sig_atomic_t terminationSignal = 0;
volatile sig_atomic_t stopRequested = 0;
volatile sig_atomic_t redrawRequested = 0;

// The signals that end the run as SIGTERM does: the terminal restored, then
// the process ended by the signal itself, so its parent sees which one.
constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};

// Ends the process by `signalNumber` itself, so the parent sees how the
// process ended. Only async-signal-safe calls, as a handler may call it.
[[noreturn]] void EndBySignal(int signalNumber) {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(signalNumber, &standard, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signalNumber);
  ::_exit(128 + signalNumber);
}

// Ends the process by `signalNumber` from within its handler.
[[noreturn]] void EndBySignalInHandler(int signalNumber) {
  RestoreTerminalInSignalHandler();
  EndBySignal(signalNumber);
}

void OnInterrupt(int) { userBreak = 1; }
void OnTermination(int signalNumber) {
  // The first one is still waiting for the core (a call that does not
  // return, or a wait): a second one must not leave the terminal unusable.
  if (terminationSignal != 0) EndBySignalInHandler(signalNumber);
  terminationSignal = signalNumber;
}
void OnStop(int) { stopRequested = 1; }
// A new terminal size (SIGWINCH), or continued after a stop that was not
// ours (SIGSTOP, then SIGCONT): the screen is drawn afresh.
void OnRedraw(int) { redrawRequested = 1; }

// A signal ignored when the process started (nohup, a background job of a
// non-interactive shell) stays ignored. No SA_RESTART: a wait in an open or
// a read returns, so that the core can act.
void Catch(int signalNumber, void (*handler)(int)) {
  struct sigaction current {};
  if (::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = 0;
  sigemptyset(&action.sa_mask);
  ::sigaction(signalNumber, &action, nullptr);
}

void Ignore(int signalNumber) {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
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
  Catch(SIGTSTP, OnStop);
  redrawRequested = 0;  // the SIGCONT of this stop: drawn right here
  RedrawTerminal(screen);
}

}  // namespace

void InstallSignalHandlers() {
  Catch(SIGINT, OnInterrupt);
  for (int signalNumber : kTerminationSignals) Catch(signalNumber, OnTermination);
  // The suspend key: the terminal is handed back usable before stopping.
  Catch(SIGTSTP, OnStop);
  Catch(SIGWINCH, OnRedraw);
  Catch(SIGCONT, OnRedraw);
  // A file-size limit fails the write (EFBIG, error 101) as a full disk
  // does; a reader of the screen that has gone fails the screen's write.
  Ignore(SIGXFSZ);
  Ignore(SIGPIPE);
  // A run in the background of its terminal draws its screen all the same
  // (a terminal with TOSTOP would stop it at its first write).
  Ignore(SIGTTOU);
}

bool SignalPending() {
  return (userBreak | terminationSignal | stopRequested | redrawRequested) != 0;
}

bool UserBreakPending() { return userBreak != 0; }

void ActOnTerminationSignal(const ScreenModel& screen) {
  if (stopRequested != 0) StopForJobControl(screen);
  if (redrawRequested != 0) {
    redrawRequested = 0;
    RedrawTerminal(screen);
  }
  int signalNumber = terminationSignal;
  if (signalNumber == 0) return;
  StopTone();
  AbandonAllCreated();
  RestoreTerminal(screen);
  WriteKeptErrorLines(true);
  EndBySignal(signalNumber);
}

}  // namespace vantor::platform
