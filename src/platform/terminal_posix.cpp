// The console on POSIX: on a terminal, the screen model mirrored with ANSI
// escapes, at most a few dozen frames a second; elsewhere, nothing until the
// process ends, and then the screen as text.
#include "platform/terminal_posix.h"

#include <poll.h>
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

bool mirroring = false;
MirrorStyle style;
TerminalShadow shadow;
unsigned changesSinceClockCheck = 0;
std::int64_t lastFrameAt = 0;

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
    if (n <= 0) break;  // the terminal is gone (hang-up): the frame is dropped
    next += n;
    left -= static_cast<std::size_t>(n);
  }
  sink.length = 0;
}

// Keys typed during the run would be echoed by the terminal into the
// mirrored screen (a ^C at some row); the echo is off until the end.
bool echoTurnedOff = false;
termios keyboardModes{};

void TurnOffEcho() {
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &keyboardModes) != 0) return;
  termios quiet = keyboardModes;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  echoTurnedOff = ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0;
}

void RestoreEcho() {
  if (echoTurnedOff) ::tcsetattr(STDIN_FILENO, TCSANOW, &keyboardModes);
  echoTurnedOff = false;
}

char outputBytes[16384];
OutputSink output{outputBytes, sizeof outputBytes, WriteToStdout};

void DrawFrame(const ScreenModel& screen) {
  RenderMirror(screen, shadow, style, output);
  output.Drain();
  lastFrameAt = CoarseMonotonicMilliseconds();
}

}  // namespace

ConsoleStartup StartConsole() {
  ConsoleStartup startup;
  if (!::isatty(STDOUT_FILENO)) return startup;
  mirroring = true;
  startup.isTerminal = true;
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    startup.columns = size.ws_col < kMaxScreenColumns ? size.ws_col : kMaxScreenColumns;
    startup.rows = size.ws_row < kMaxScreenRows ? size.ws_row : kMaxScreenRows;
  }
  startup.textMode = startup.rows > 25 ? 3 + 256 : 3;
  const char* term = std::getenv("TERM");
  style.linuxConsole = term != nullptr && std::strcmp(term, "linux") == 0;
  TurnOffEcho();
  return startup;
}

void ConsoleChanged(const ScreenModel& screen) {
  if (!mirroring || ++changesSinceClockCheck < kChangesPerClockCheck) return;
  changesSinceClockCheck = 0;
  if (CoarseMonotonicMilliseconds() - lastFrameAt < kFrameMs) return;
  DrawFrame(screen);
}

void FlushConsole(const ScreenModel& screen) {
  if (mirroring) DrawFrame(screen);
}

void FinishConsole(const ScreenModel& screen) {
  if (mirroring) {
    RestoreTerminal(screen);
    return;
  }
  RenderScreenDump(screen, output);
  output.Drain();
}

void RedrawTerminal(const ScreenModel& screen) {
  if (!mirroring) return;
  TurnOffEcho();
  shadow.drawn = false;
  shadow.cursorVisible = true;  // as the terminal was left
  DrawFrame(screen);
}

void RestoreTerminal(const ScreenModel& screen) {
  if (!mirroring) return;
  RenderMirror(screen, shadow, style, output);
  RenderTerminalReset(shadow, output);
  output.Drain();
  RestoreEcho();
}

}  // namespace vantor::platform
