// Runs of build/vantor that end by a signal or meet an output that cannot
// be written: each ends the way its parent can tell, with the terminal
// restored and no bulletin half written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board_world.h"
#include "fifo_feeder.h"

namespace vantor::test {
namespace {

// The file that the host holds open as a pipe: the run waits in its open
// for a writer that never comes, or in a read for data that never comes.
enum class Pipe { kCallersLog, kNodeFile, kConfigFile };
enum class Writer { kNone, kStalls };

TEST(SignalRun, TerminationWhileAnOpenOrAReadWaitsEndsByTheSignal) {
  const struct {
    const char* what;
    Pipe pipe;
    Writer writer;
  } cases[] = {
      {"a callers log that no writer opens", Pipe::kCallersLog, Writer::kNone},
      {"a callers log whose writer stalls", Pipe::kCallersLog, Writer::kStalls},
      {"a node file that no writer opens", Pipe::kNodeFile, Writer::kNone},
      {"a node file whose writer stalls inside the record", Pipe::kNodeFile, Writer::kStalls},
      {"a VANTOR.CFG that no writer opens", Pipe::kConfigFile, Writer::kNone},
      {"a VANTOR.CFG whose writer stalls", Pipe::kConfigFile, Writer::kStalls},
  };
  signal(SIGPIPE, SIG_IGN);  // the test's writes once the run has ended
  for (const auto& c : cases) {
    for (int signalNumber : {SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(c.what) + ", " + strsignal(signalNumber));
      Board board = MakeBoard("signal-wait");
      std::string path = c.pipe == Pipe::kCallersLog ? board.logs + "/Callers.Log"
                         : c.pipe == Pipe::kNodeFile ? board.host + "/SFNODE.DAT"
                                                     : board.root + "/VANTOR.CFG";
      std::string content = ReadWholeFile(path);
      std::remove(path.c_str());
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
      Snapshot earlier = WriteEarlierBulletins(board, kNormalBulletins);
      FifoFeed feed;
      feed.fifo = path;
      feed.signalNumber = signalNumber;
      feed.writerOpens = c.writer != Writer::kNone;
      feed.first = content.substr(0, c.pipe == Pipe::kNodeFile ? 100 : 10);
      feed.stalls = true;
      ChildRun run = RunOn(board);
      run.timeoutSeconds = 10;
      run.alongside = [&feed](const RunningChild& child) { FeedFifo(feed, child); };
      auto started = std::chrono::steady_clock::now();
      ChildResult result = RunVantor(run);
      auto took = std::chrono::steady_clock::now() - started;
      EXPECT_EQ(result.signal, signalNumber) << "exit code " << result.exitCode;
      EXPECT_LT(took, std::chrono::seconds(5));
      EXPECT_EQ(TakeSnapshot(board.text), earlier) << "a bulletin was written";
    }
  }
}

// The last escape of `shown` that sets the cursor's visibility: 'h' shown,
// 'l' hidden.
char LastCursorMode(const std::string& shown) {
  std::size_t at = shown.rfind("\x1b[?25");
  return at == std::string::npos || at + 5 >= shown.size() ? '?' : shown[at + 5];
}

// During the banner's tones (1.3 seconds in which the run makes no console
// write) a signal is only recorded; a second one comes before the first is
// acted on. Either way the terminal gets its echo and its cursor back, and
// the process ends by the signal. The signals come once the run waits in
// the first tone, each after the one before it was taken.
TEST(SignalRun, EndingSignalsRestoreTheTerminalAndEndByTheSignal) {
  const struct {
    const char* what;
    std::vector<int> signals;
  } cases[] = {
      {"SIGTERM", {SIGTERM}},
      {"SIGHUP", {SIGHUP}},
      {"SIGQUIT (Ctrl-\\)", {SIGQUIT}},
      {"SIGUSR1", {SIGUSR1}},
      {"SIGUSR2", {SIGUSR2}},
      {"SIGALRM", {SIGALRM}},
      {"a second SIGTERM before the first is acted on", {SIGTERM, SIGTERM}},
      {"a SIGHUP before the SIGTERM is acted on", {SIGTERM, SIGHUP}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board board = MakeBoard("signal-terminal");
    Snapshot earlier = WriteEarlierBulletins(board, kNormalBulletins);
    ChildRun run = RunOn(board);
    run.environment.emplace_back("TERM", "xterm");
    run.output = ChildRun::Output::kTerminal;
    run.timeoutSeconds = 20;
    run.inChild = [] {
      rlimit noCore{0, 0};  // SIGQUIT would dump core
      setrlimit(RLIMIT_CORE, &noCore);
    };
    bool sent = false;
    run.alongside = [&](const RunningChild& child) {
      if (!AwaitSleep(child, Sleep::kTone)) return;
      for (int signalNumber : c.signals) {
        kill(child.Pid(), signalNumber);
        AwaitSignalsTaken(child);
      }
      sent = true;
    };
    ChildResult result = RunVantor(run);
    EXPECT_TRUE(sent) << "the run never waited in a tone";
    EXPECT_EQ(result.signal, c.signals.back()) << "exit code " << result.exitCode;
    EXPECT_NE(result.output.find("\x1b[?25l"), std::string::npos) << "the cursor was hidden";
    EXPECT_EQ(LastCursorMode(result.output), 'h') << "the cursor is visible at the end";
    EXPECT_TRUE(result.echoAfterwards);
    EXPECT_EQ(TakeSnapshot(board.text), earlier) << "a bulletin was written";
  }
}

// Signals that the parent had ignored, as nohup does, stay ignored. On a
// terminal, whose tones keep the run going while the signals come: once it
// waits in the first.
TEST(SignalRun, SignalsIgnoredAtTheStartStayIgnored) {
  Board board = MakeBoard("signal-ignored");
  ChildRun run = RunOn(board);
  run.environment.emplace_back("TERM", "xterm");
  run.output = ChildRun::Output::kTerminal;
  run.inChild = [] {
    for (int signalNumber : {SIGHUP, SIGQUIT, SIGUSR1}) signal(signalNumber, SIG_IGN);
  };
  bool sent = false;
  run.alongside = [&sent](const RunningChild& child) {
    if (!AwaitSleep(child, Sleep::kTone)) return;
    for (int signalNumber : {SIGHUP, SIGQUIT, SIGUSR1}) kill(child.Pid(), signalNumber);
    sent = true;
  };
  ChildResult result = RunVantor(run);
  EXPECT_TRUE(sent) << "the run never waited in a tone";
  EXPECT_EQ(result.exitCode, 0) << "ended by signal " << result.signal;
}

// A file-size limit (ulimit -f) fails the write as a full disk does. The
// child does not ignore SIGXFSZ itself: the program must.
TEST(SignalRun, FileSizeLimitEndsWith101) {
  Board board = MakeBoard("file-size-limit");
  ChildRun run = RunOn(board);
  run.inChild = [] {
    rlimit limit{2000, 2000};
    setrlimit(RLIMIT_FSIZE, &limit);
  };
  ChildResult result = RunVantor(run);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, 101) << result.output;
  EXPECT_NE(result.output.find("Runtime error 101 at "), std::string::npos) << result.output;
}

// The screen written at the end must reach standard output. When it cannot,
// one line on stderr says why; a run that went well ends with the write's
// error number, a run that failed keeps its own exit code.
TEST(SignalRun, ScreenThatCannotBeWrittenIsToldAndChangesOnlyASuccess) {
  using Output = ChildRun::Output;
  const struct {
    const char* what;
    Output output;
    bool logMissing;
    int exitCode;
    int errnoValue;  // 0: the screen was written
  } cases[] = {
      {"a full device", Output::kDevFull, false, 101, ENOSPC},
      {"a reader that has gone", Output::kReaderGone, false, 32, EPIPE},
      {"a missing log, a full device", Output::kDevFull, true, 2, ENOSPC},
      {"a missing log, a reader that has gone", Output::kReaderGone, true, 2, EPIPE},
      {"a missing log, a pipe", Output::kPipe, true, 2, 0},
      {"a pipe", Output::kPipe, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board board = MakeBoard("screen-unwritten");
    if (c.logMissing) std::remove((board.logs + "/Callers.Log").c_str());
    ChildRun run = RunOn(board);
    run.output = c.output;
    ChildResult result = RunVantor(run);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, c.exitCode);
    std::string expected;
    if (c.logMissing) {
      expected = "vantor: cannot open the callers log " + board.logs +
                 "/Callers.Log: No such file or directory\n";
    }
    if (c.errnoValue != 0) {
      expected +=
          std::string("vantor: the screen could not be written: ") + strerror(c.errnoValue) + "\n";
    }
    EXPECT_EQ(result.errors, expected);
  }
}

// On a terminal the mirror sets the cursor's shape whenever the cursor is
// made visible, after the help screen too. TERM unset or "dumb" is no
// terminal: the screen comes as text at the end, with no escape at all.
TEST(SignalRun, TerminalKindDecidesHowTheScreenIsWritten) {
  const struct {
    const char* what;
    const char* term;  // nullptr: unset
    std::vector<std::string> arguments;
    bool escapes;
    const char* shown;  // a text on the screen
  } cases[] = {
      {"help screen on xterm", "xterm", {"/H"}, true, "Command Line Help"},
      {"full run on xterm", "xterm", {}, true, "VANTOR v2.8"},
      {"help screen, TERM dumb", "dumb", {"/H"}, false, " VANTOR v2.8 - Command Line Help\r\n"},
      {"full run, TERM dumb", "dumb", {}, false, "(DONE!)\r\n"},
      {"full run, TERM unset", nullptr, {}, false, "(DONE!)\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board board = MakeBoard("terminal-kind");
    ChildRun run = RunOn(board, c.arguments);
    if (c.term != nullptr) run.environment.emplace_back("TERM", c.term);
    run.output = ChildRun::Output::kTerminal;
    ChildResult result = RunVantor(run);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find(c.shown), std::string::npos) << result.output;
    EXPECT_TRUE(result.echoAfterwards);
    if (c.escapes) {
      EXPECT_NE(result.output.rfind("\x1b[4 q"), std::string::npos)
          << "no cursor shape: " << result.output;
      EXPECT_EQ(LastCursorMode(result.output), c.arguments.empty() ? 'h' : '?');
    } else {
      EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << result.output;
    }
  }
}

}  // namespace
}  // namespace vantor::test
