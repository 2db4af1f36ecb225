// Runs with --quiet, for cron: out of a terminal a run that ends with 0
// writes nothing at all, and a failure only its lines on standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "board_world.h"

namespace vantor::test {
namespace {

TEST(QuietRun, OutOfATerminalOnlyAFailureWritesAndOnlyOnStandardError) {
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::function<void(Board&)> prepare;
    int exitCode;
    bool bulletinsWritten;
    std::string errors;  // "@" stands for the board's start directory
  } kCases[] = {
      {"a full run", {"--quiet"}, [](Board&) {}, 0, true, ""},
      {"an append run", {"/A", "Bull", "--quiet"}, [](Board&) {}, 0, false, ""},
      {"a missing callers log",
       {"--quiet"},
       [](Board& board) { std::filesystem::remove(board.logs + "/Callers.Log"); },
       2,
       false,
       "vantor: cannot open the callers log @/LOGS/Callers.Log: No such file or directory\n"},
      {"a parameter error",
       {"Bull", "--quiet"},
       [](Board&) {},
       1,
       false,
       "vantor: cannot take the command line: wrong parameters: Bull (see vantor --help)\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Board board = MakeBoard("quiet");
    c.prepare(board);
    ChildResult result = RunVantor(RunOn(board, c.arguments));
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.output, "") << "the screen was written";
    std::string errors = c.errors;
    if (std::size_t at = errors.find('@'); at != std::string::npos)
      errors.replace(at, 1, board.root);
    EXPECT_EQ(result.errors, errors);
    if (c.bulletinsWritten) {
      EXPECT_TRUE(TakeSnapshot(board.text) == CompleteBulletins({}, {}));
    }
  }
}

// The help screen and the reports of the dry runs are what was asked for:
// --quiet never hides them.
TEST(QuietRun, NeverHidesTheHelpNorAReport) {
  const struct {
    std::vector<std::string> arguments;
    std::string shown;
  } kCases[] = {
      {{"--quiet", "/H"}, " VANTOR v2.8 - Command Line Help"},
      {{"--help", "--quiet"}, "Usage: vantor"},
      {{"--quiet", "--json"}, "{\"version\":"},
      {{"--check", "--quiet"}, "vantor: ready\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    Board board = MakeBoard("quiet-reports");
    ChildResult result = RunVantor(RunOn(board, c.arguments));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find(c.shown), std::string::npos) << result.output;
  }
}

// A line that only informs (the wait for the lock) is held back out of a
// terminal and written only when the run fails, before the failure's
// line; on a terminal --quiet changes nothing.
TEST(QuietRun, HoldsBackTheWaitForTheLockUntilTheRunFails) {
  const struct {
    const char* what;
    ChildRun::Output output;
    bool failing;    // MODEM.BBS made read-only: the run ends with 5 after the wait
    bool breaksOff;  // the interrupt key instead of letting go
    int exitCode;
    bool waitTold;
    std::string failure;  // "@" stands for the text directory
  } kCases[] = {
      {"a run that goes through", ChildRun::Output::kPipe, false, false, 0, false, ""},
      {"a run that fails", ChildRun::Output::kPipe, true, false, 5, true,
       "vantor: cannot replace @/MODEM.BBS: the file is made read-only (no write bit)"},
      {"a run broken off", ChildRun::Output::kPipe, false, true, 255, true,
       "vantor: interrupted; no bulletin of this run was written"},
      {"a run on a terminal", ChildRun::Output::kTerminal, false, false, 0, true, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Board board = MakeBoard("quiet-lock");
    if (c.failing) {
      WriteWholeFile(board.text + "/MODEM.BBS", "kept");
      chmod((board.text + "/MODEM.BBS").c_str(), 0444);
    }
    int held = open(board.text.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    ChildRun run = RunOn(board, {"--quiet"});
    run.output = c.output;
    run.environment.emplace_back("TERM", "xterm");
    // Let go (or break off) once the wait has been told, which no line
    // shows while it is held back or the terminal is mirrored: the run's
    // pauses between its tries of the lock show its wait, and it tells of
    // it at its first try a second after the first pause.
    bool waited = false;
    run.alongside = [&](const RunningChild& child) {
      if (AwaitSleep(child, Sleep::kPause)) {
        std::this_thread::sleep_for(std::chrono::seconds(1));  // the wait's time before it is told
        // Three more sleeps begun: at least one whole try after that second.
        waited = AwaitSleepsBegun(child, SleepsBegun(child) + 3);
      }
      if (c.breaksOff && kill(child.Pid(), SIGINT) == 0) AwaitSignalsTaken(child);
      close(held);
    };
    ChildResult result = RunVantor(run);
    EXPECT_TRUE(waited) << "the run was not seen waiting for the lock";
    EXPECT_EQ(result.exitCode, c.exitCode);
    if (c.output == ChildRun::Output::kPipe) {
      EXPECT_EQ(result.output, "");
    } else {
      EXPECT_NE(result.output.find("VANTOR v2.8"), std::string::npos) << "the screen was drawn";
    }
    std::string text = std::filesystem::canonical(board.text).string();
    std::string errors;
    if (c.waitTold)
      errors = "vantor: waiting for the lock of " + text + ", held by another process\n";
    std::string failure = c.failure;
    if (std::size_t at = failure.find('@'); at != std::string::npos) failure.replace(at, 1, text);
    if (!failure.empty()) errors += failure + "\n";
    EXPECT_EQ(result.errors, errors);
  }
}

}  // namespace
}  // namespace vantor::test
