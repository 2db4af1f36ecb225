// How the process ends: EndProcess, the termination signals, the break flag
// and the waits. Each case runs in a child process of its own.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "base/screen_model.h"
#include "platform/platform.h"
#include "scratch_directory.h"

namespace vantor::platform {
namespace {

// The screen the tested process draws; the platform takes it as an argument.
ScreenModel screen;

using test::Entries;
using test::ScratchDirectory;

struct Ended {
  int exitCode = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string output;
};

// Runs `body` in a child whose stdout is a pipe (not a terminal).
Ended InChild(const std::function<void()>& body) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) std::abort();
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::close(pipeEnds[0]);
    body();
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  Ended ended;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    ended.output.append(buffer, n);
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) ended.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
  return ended;
}

void StartCreate() {
  FileHandle file;
  if (CreateReplacing("BULLETIN.BBS", &file).Failed()) ::_exit(90);
  WriteBytes(file, "half", 4);
}

TEST(EndProcess, PrintsTheScreenAndAbandonsCreatesWithoutATerminal) {
  ScratchDirectory scratch;
  scratch.Enter();
  Ended ended = InChild([] {
    ModelClear(screen);
    ModelWrite(screen, "\xFE Banner\r\n\r\nRuntime error 101 at 3100:0004.\r\n", nullptr);
    StartCreate();
    EndProcess(screen, 101);
  });
  EXPECT_EQ(ended.exitCode, 101);
  EXPECT_EQ(ended.output, "\u25A0 Banner\n\nRuntime error 101 at 3100:0004.\n");
  EXPECT_TRUE(Entries(scratch.Path()).empty());
}

TEST(EndProcessWithoutScreen, WritesNothingOfTheScreenAndAbandonsCreates) {
  ScratchDirectory scratch;
  scratch.Enter();
  Ended ended = InChild([] {
    ModelClear(screen);
    ModelWrite(screen, "\xFE Banner\r\n", nullptr);
    StartCreate();
    EndProcessWithoutScreen(256 + 7);
  });
  EXPECT_EQ(ended.exitCode, 7);
  EXPECT_EQ(ended.output, "");
  EXPECT_TRUE(Entries(scratch.Path()).empty());
}

TEST(TerminationSignal, AbandonsCreatesAndEndsByTheSignal) {
  ScratchDirectory scratch;
  scratch.Enter();
  for (int signalNumber : {SIGTERM, SIGHUP}) {
    Ended ended = InChild([signalNumber] {
      InstallSignalHandlers();
      StartCreate();
      ActOnTerminationSignal(screen);  // nothing pending yet: returns
      ::raise(signalNumber);
      if (UserBreakPending()) ::_exit(91);
      ActOnTerminationSignal(screen);
      ::_exit(92);
    });
    EXPECT_EQ(ended.signal, signalNumber);
    EXPECT_EQ(ended.output, "");  // no screen dump on a signal
    EXPECT_TRUE(Entries(scratch.Path()).empty());
  }
}

TEST(TerminationSignal, HangUpIgnoredAtStartStaysIgnored) {
  Ended ended = InChild([] {
    ::signal(SIGHUP, SIG_IGN);  // as nohup starts a program
    InstallSignalHandlers();
    ::raise(SIGHUP);
    ActOnTerminationSignal(screen);
    ::_exit(0);
  });
  EXPECT_EQ(ended.exitCode, 0);
}

TEST(UserBreak, InterruptOnlySetsTheFlag) {
  Ended ended = InChild([] {
    InstallSignalHandlers();
    if (UserBreakPending()) ::_exit(1);
    ::raise(SIGINT);
    ActOnTerminationSignal(screen);  // a break is not a termination
    ::_exit(UserBreakPending() ? 0 : 2);
  });
  EXPECT_EQ(ended.exitCode, 0);
}

void OnAlarm(int) {}

// On a terminal, where the tones' waits are made.
TEST(Wait, SleepsTheWholeTimeThoughSignalsInterruptIt) {
  Ended ended = InChild([] {
    int terminal = -1, device = -1;
    if (::openpty(&terminal, &device, nullptr, nullptr, nullptr) != 0) ::_exit(2);
    if (::dup2(device, STDOUT_FILENO) < 0 || ::setenv("TERM", "xterm", 1) != 0) ::_exit(2);
    struct sigaction action {};
    action.sa_handler = OnAlarm;  // no SA_RESTART: every tick interrupts the sleep
    ::sigaction(SIGALRM, &action, nullptr);
    itimerval ticks{{0, 3000}, {0, 3000}};
    ::setitimer(ITIMER_REAL, &ticks, nullptr);
    auto start = std::chrono::steady_clock::now();
    Wait(60);
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    ::_exit(took.count() >= 60 && took.count() < 200 ? 0 : 1);
  });
  EXPECT_EQ(ended.exitCode, 0);
}

}  // namespace
}  // namespace vantor::platform
