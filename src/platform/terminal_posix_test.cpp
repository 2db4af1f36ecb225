// The console on a real terminal device: each case runs in a child whose
// standard streams are a pseudo-terminal of a given size.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "base/screen_model.h"
#include "platform/platform.h"
#include "pty_run.h"

namespace vantor::platform {
namespace {

using test::OnTerminal;
using test::PtyRun;
using test::Report;

// The screen the tested process draws; the platform takes it as an argument.
ScreenModel screen;

TEST(TerminalConsole, TakesItsSizeAndTextModeFromTheTerminal) {
  struct Row {
    unsigned short columns, rows;
    const char* expected;  // columns, rows, text mode
  };
  static constexpr Row kRows[] = {
      {80, 25, "80 25 3"},
      {132, 25, "132 25 3"},
      {80, 26, "80 26 259"},
      {100, 50, "100 50 259"},
      {300, 300, "255 255 259"},
      {0, 0, "80 25 3"},  // size unknown
      // Never smaller than 80 by 25: the mirror shows the part that fits.
      {60, 20, "80 25 3"},
      {40, 30, "80 30 259"},
      {100, 10, "100 25 3"},
  };
  for (const Row& row : kRows) {
    PtyRun run = OnTerminal({row.rows, row.columns, 0, 0}, "xterm", [](int report) {
      ConsoleStartup startup = StartConsole();
      Report(report, std::to_string(startup.columns) + " " + std::to_string(startup.rows) + " " +
                         std::to_string(startup.textMode) + (startup.isTerminal ? "" : " no tty"));
    });
    EXPECT_EQ(run.report, row.expected) << row.columns << "x" << row.rows;
  }
}

// A run in short: cleared, cursor hidden, text, cursor restored, the end.
void ShortRunWithoutTheEnd() {
  ConsoleStartup startup = StartConsole();
  screen.columns = startup.columns;
  screen.rows = startup.rows;
  ModelClear(screen);
  screen.cursorVisible = false;  // as HideCursor leaves it
  screen.cursorStartLine = screen.cursorEndLine = 32;
  ModelWrite(screen, "Hi", nullptr);
  FlushConsole(screen);
  screen.cursorVisible = true;
  screen.cursorStartLine = 6;
  screen.cursorEndLine = 7;
  ModelWrite(screen, "!", nullptr);
}

void ShortRun(int) {
  ShortRunWithoutTheEnd();
  EndProcess(screen, 7);
}

TEST(TerminalConsole, DrawsTheModelAndLeavesTheTerminalAsItWas) {
  struct Row {
    const char* term;
    const char* cursorShape;
    const char* otherShape;
  };
  static constexpr Row kRows[] = {
      {"xterm", "\x1b[4 q", "\x1b[?2c"},
      {"linux", "\x1b[?2c", "\x1b[4 q"},  // DECSCUSR would set the keyboard LEDs there
  };
  for (const Row& row : kRows) {
    PtyRun run = OnTerminal({25, 80, 0, 0}, row.term, ShortRun);
    EXPECT_EQ(run.exitCode, 7) << row.term;
    EXPECT_EQ(run.shown, std::string("\x1b[0m\x1b[H\x1b[2J\x1b[?25lHi!") + row.cursorShape +
                             "\x1b[?25h\x1b[0m")
        << row.term;
    EXPECT_EQ(run.shown.find(row.otherShape), std::string::npos) << row.term;
    EXPECT_TRUE(run.echoAfterwards) << row.term;
  }
}

// On a terminal standard error is the screen: the operator's lines come
// after the last frame, once the terminal is restored, never inside it.
TEST(TerminalConsole, ErrorLinesComeAfterTheTerminalIsRestored) {
  PtyRun run = OnTerminal({25, 80, 0, 0}, "xterm", [](int) {
    ShortRunWithoutTheEnd();
    WriteErrorLine("vantor: one");
    ModelWrite(screen, "?", nullptr);
    FlushConsole(screen);
    WriteErrorLine("vantor: two");
    EndProcess(screen, 7);
  });
  EXPECT_EQ(run.exitCode, 7);
  std::string restored = "\x1b[?25h\x1b[0m";
  std::size_t end = run.shown.rfind(restored);
  ASSERT_NE(end, std::string::npos) << run.shown;
  EXPECT_EQ(run.shown.substr(end + restored.size()), "vantor: one\r\nvantor: two\r\n");
}

// Row 7 from column 41 on, as a terminal shows it after `shown`, which
// holds only cursor moves, SGR and plain text.
std::string Row7FromColumn41(const std::string& shown) {
  std::string row(80, ' ');
  int cursorRow = 1, cursorColumn = 1;
  for (std::size_t at = 0; at < shown.size();) {
    if (shown[at] == '\x1b') {
      std::size_t end = shown.find_first_of("ABCDEFGHJKSTfmhlqc", at + 2);
      if (shown[end] == 'H' && end > at + 2) {
        cursorRow = std::stoi(shown.substr(at + 2));
        cursorColumn = std::stoi(shown.substr(shown.find(';', at) + 1));
      }
      at = end + 1;
      continue;
    }
    if (cursorRow == 7) row[cursorColumn - 1] = shown[at];
    ++cursorColumn;
    ++at;
  }
  std::string tail = row.substr(40);
  return tail.substr(0, tail.find_last_not_of(' ') + 1);
}

// A log of many lines changes the screen for each; the terminal gets a frame
// only every few dozen milliseconds, and the latest number at the flush.
TEST(TerminalConsole, ThrottlesFramesAndFlushesTheLatest) {
  PtyRun run = OnTerminal({25, 80, 0, 0}, "xterm", [](int report) {
    StartConsole();
    ModelClear(screen);
    auto start = std::chrono::steady_clock::now();
    for (int line = 1; line <= 300000; ++line) {
      screen.cursorColumn = 41;
      screen.cursorRow = 7;
      ModelWrite(screen, std::to_string(line), nullptr);
      ConsoleChanged(screen);
    }
    FlushConsole(screen);
    auto took = std::chrono::steady_clock::now() - start;
    Report(report,
           std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  });
  long took = std::stol(run.report);
  // A frame sends the changed digits with a cursor move or three, some 40
  // bytes; one frame per change would send megabytes.
  std::size_t frameBudget = static_cast<std::size_t>(took / 30 + 2);
  EXPECT_LE(run.shown.size(), 16 + frameBudget * 40) << took << " ms";
  EXPECT_EQ(Row7FromColumn41(run.shown), "300000");
}

// The suspend key hands the terminal back as the shell expects it; when
// continued, the screen is drawn whole again. (Here the process group has no
// shell to stop for, so the stop itself returns at once.)
TEST(TerminalConsole, SuspendRestoresTheTerminalAndRedrawsAfterwards) {
  PtyRun run = OnTerminal({25, 80, 0, 0}, "xterm", [](int report) {
    InstallSignalHandlers();
    StartConsole();
    ModelClear(screen);
    screen.cursorVisible = false;
    screen.cursorStartLine = screen.cursorEndLine = 32;
    ModelWrite(screen, "Hi", nullptr);
    FlushConsole(screen);
    ::raise(SIGTSTP);
    ActOnTerminationSignal(screen);
    termios modes{};
    ::tcgetattr(STDIN_FILENO, &modes);
    Report(report, (modes.c_lflag & ECHO) != 0 ? "echo" : "quiet");
    EndProcess(screen, 0);
  });
  const std::string frame = "\x1b[0m\x1b[H\x1b[2J\x1b[?25lHi";
  const std::string restore = "\x1b[0m\x1b[?25h";
  EXPECT_EQ(run.shown, frame + restore + frame + restore);
  EXPECT_EQ(run.report, "quiet");
  EXPECT_TRUE(run.echoAfterwards);
}

// TERM unset or "dumb": a terminal that takes no escapes is written to as a
// pipe is, the screen as text at the end; its echo is left alone.
TEST(TerminalConsole, TerminalOfUnknownKindGetsTheScreenAsText) {
  for (const char* term : {static_cast<const char*>(nullptr), "dumb", ""}) {
    SCOPED_TRACE(term == nullptr ? "unset" : term);
    PtyRun run = OnTerminal({25, 80, 0, 0}, term, [](int report) {
      termios modes{};
      ::tcgetattr(STDIN_FILENO, &modes);
      ShortRunWithoutTheEnd();
      termios during{};
      ::tcgetattr(STDIN_FILENO, &during);
      Report(report, during.c_lflag == modes.c_lflag ? "untouched" : "changed");
      EndProcess(screen, 7);
    });
    EXPECT_EQ(run.exitCode, 7);
    EXPECT_EQ(run.shown, "Hi!\r\n");  // the terminal's own LF to CR LF
    EXPECT_EQ(run.report, "untouched");
  }
}

// A resize (SIGWINCH) is acted on as the other signals are: the screen is
// drawn afresh at the new size, cut to it where the terminal is smaller.
TEST(TerminalConsole, ResizeDrawsTheScreenAfreshAtTheNewSize) {
  PtyRun run = OnTerminal({10, 40, 0, 0}, "xterm", [](int report) {
    InstallSignalHandlers();
    ConsoleStartup startup = StartConsole();
    screen.columns = startup.columns;
    screen.rows = startup.rows;
    ModelClear(screen);
    screen.cursorVisible = false;
    screen.cursorStartLine = screen.cursorEndLine = 32;
    ModelWrite(screen, "Hi", nullptr);
    screen.cursorColumn = 45;
    screen.cursorRow = 12;
    ModelWrite(screen, "far", nullptr);
    FlushConsole(screen);
    winsize larger{25, 80, 0, 0};
    ::ioctl(STDOUT_FILENO, TIOCSWINSZ, &larger);  // the kernel sends SIGWINCH
    Report(report, SignalPending() ? "pending" : "not pending");
    ActOnTerminationSignal(screen);
    FlushConsole(screen);
    ::_exit(0);
  });
  EXPECT_EQ(run.report, "pending");
  const std::string clear = "\x1b[0m\x1b[H\x1b[2J";
  EXPECT_EQ(run.shown, clear + "\x1b[?25lHi\x1b[10;40H" + clear + "\x1b[?25lHi\x1b[12;45Hfar");
}

TEST(TerminalConsole, KeyboardEchoIsOffDuringTheRun) {
  PtyRun run = OnTerminal({25, 80, 0, 0}, "xterm", [](int report) {
    StartConsole();
    termios modes{};
    ::tcgetattr(STDIN_FILENO, &modes);
    Report(report, (modes.c_lflag & ECHO) != 0 ? "echo" : "quiet");
  });
  EXPECT_EQ(run.report, "quiet");
}

}  // namespace
}  // namespace vantor::platform
