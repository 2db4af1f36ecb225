// The console on POSIX: on a terminal, the screen model mirrored with ANSI
// escapes, at most a few dozen frames a second, clipped to the terminal's
// size; elsewhere (a pipe, a file, a terminal whose TERM is unset or
// "dumb"), nothing until the process ends, and then the screen as text.
#include "platform/terminal_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/ansi_mirror.h"
#include "platform/clock_posix.h"
#include "platform/platform.h"
#include "platform/screen_dump.h"

namespace vantor::platform {

namespace {

// ConsoleChanged comes for every line of a long log: the clock is read only
// every so many changes, and a frame is drawn at most every kFrameMs.
constexpr unsigned kChangesPerClockCheck = 16;
constexpr std::int64_t kFrameMs = 33;

volatile sig_atomic_t mirroring = 0;
MirrorStyle style;
TerminalShadow shadow;
unsigned changesSinceClockCheck = 0;
std::int64_t lastFrameAt = 0;

// The errno of the first write to stdout that failed since FinishConsole
// began; earlier frames of the mirror are only dropped.
int outputError = 0;

void WriteToStdout(OutputSink& sink) {
  const char* next = sink.bytes;
  std::size_t left = sink.length;
  while (left != 0) {
    ssize_t n = ::write(STDOUT_FILENO, next, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{STDOUT_FILENO, POLLOUT, 0};  // non-blocking, as another process may set it
      ::poll(&ready, 1, -1);
      continue;
    }
    if (n <= 0) {  // a full device, a reader that has gone, a terminal hung up
      if (outputError == 0) outputError = n < 0 ? errno : EIO;
      break;
    }
    next += n;
    left -= static_cast<std::size_t>(n);
  }
  sink.length = 0;
}

// A process in the background of its terminal (job control) leaves the
// terminal's modes to the shell in the foreground. A terminal that is not
// the process's controlling terminal has no foreground group to compare.
bool InBackground() {
  pid_t foreground = ::tcgetpgrp(STDIN_FILENO);
  return foreground > 0 && foreground != ::getpgrp();
}

// Keys typed during the run would be echoed by the terminal into the
// mirrored screen (a ^C at some row); the echo is off until the end.
volatile sig_atomic_t echoTurnedOff = 0;
termios keyboardModes{};  // as they were before the echo was turned off

void TurnOffEcho() {
  if (!::isatty(STDIN_FILENO) || InBackground()) return;
  termios now{};
  if (::tcgetattr(STDIN_FILENO, &now) != 0 || (now.c_lflag & ECHO) == 0) return;
  // Turned on again while the process was stopped: the modes to give back
  // are still the ones from before.
  if (echoTurnedOff == 0) keyboardModes = now;
  termios quiet = now;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0) echoTurnedOff = 1;
}

void RestoreEcho() {
  if (echoTurnedOff != 0 && !InBackground()) ::tcsetattr(STDIN_FILENO, TCSANOW, &keyboardModes);
  echoTurnedOff = 0;
}

// A terminal of unknown kind takes no escapes.
bool TakesEscapes() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

// The terminal's current size into the shadow; left as it is when the
// terminal does not tell.
void ReadTerminalSize() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return;
  }
  shadow.columns = size.ws_col;
  shadow.rows = size.ws_row;
}

// A closed standard stream would be taken by the next file opened, and the
// screen written into it: each is kept open on /dev/null instead.
void KeepStandardStreamsOpen() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    int opened = ::open("/dev/null", O_RDWR);  // the lowest free descriptor: this one
    (void)opened;
  }
}

char outputBytes[16384];
OutputSink output{outputBytes, sizeof outputBytes, WriteToStdout};

void DrawFrame(const ScreenModel& screen) {
  RenderMirror(screen, shadow, style, output);
  output.Drain();
  lastFrameAt = CoarseMonotonicMilliseconds();
}

}  // namespace

bool OutputTakesTheScreen() { return ::isatty(STDOUT_FILENO) && TakesEscapes(); }

ConsoleStartup StartConsole() {
  KeepStandardStreamsOpen();
  ConsoleStartup startup;
  if (!OutputTakesTheScreen()) return startup;
  mirroring = 1;
  startup.isTerminal = true;
  ReadTerminalSize();
  // The model is never smaller than 80 by 25, so that every row and column
  // of the screen map exists; the mirror shows the part that fits.
  auto atLeast = [](int wanted, int least, int most) {
    return wanted < least ? least : wanted > most ? most : wanted;
  };
  if (shadow.columns != kUnknownSize) {
    startup.columns = atLeast(shadow.columns, 80, kMaxScreenColumns);
    startup.rows = atLeast(shadow.rows, 25, kMaxScreenRows);
  }
  startup.textMode = startup.rows > 25 ? 3 + 256 : 3;
  const char* term = std::getenv("TERM");
  style.linuxConsole = std::strcmp(term, "linux") == 0;
  TurnOffEcho();
  return startup;
}

void ConsoleChanged(const ScreenModel& screen) {
  if (mirroring == 0 || ++changesSinceClockCheck < kChangesPerClockCheck) return;
  changesSinceClockCheck = 0;
  if (CoarseMonotonicMilliseconds() - lastFrameAt < kFrameMs) return;
  DrawFrame(screen);
}

bool MirroringToTerminal() { return mirroring != 0; }

void FlushConsole(const ScreenModel& screen) {
  if (mirroring != 0) DrawFrame(screen);
}

int FinishConsole(const ScreenModel& screen) {
  outputError = 0;
  if (mirroring != 0) {
    RestoreTerminal(screen);
  } else if (!OutputQuiet()) {
    RenderScreenDump(screen, output);
    output.Drain();
  }
  return outputError;
}

void RedrawTerminal(const ScreenModel& screen) {
  if (mirroring == 0) return;
  TurnOffEcho();
  ReadTerminalSize();
  shadow.drawn = false;
  shadow.cursorVisible = true;  // as the terminal was left
  DrawFrame(screen);
}

void RestoreTerminal(const ScreenModel& screen) {
  if (mirroring == 0) return;
  RenderMirror(screen, shadow, style, output);
  RenderTerminalReset(shadow, output);
  output.Drain();
  RestoreEcho();
}

void RestoreTerminalInSignalHandler() {
  if (mirroring == 0) return;
  // CAN first: it ends an escape sequence that the cut-off frame began.
  static constexpr char kReset[] = "\x18\x1b[0m\x1b[?25h";
  ssize_t ignored = ::write(STDOUT_FILENO, kReset, sizeof kReset - 1);
  (void)ignored;
  if (echoTurnedOff != 0 && !InBackground()) ::tcsetattr(STDIN_FILENO, TCSANOW, &keyboardModes);
}

}  // namespace vantor::platform
