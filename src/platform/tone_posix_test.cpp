// The waits of the tones, which only a run on a terminal makes, and the
// pauses, which every run makes; each case in a child whose standard output
// is a pseudo-terminal, a pipe or a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "pty_run.h"

namespace vantor::platform {
namespace {

enum class Output { kTerminal, kPipe, kFile };

// The milliseconds that `wait` took in a child with that output and TERM
// (nullptr: unset); -1 when the child failed.
template <typename Sleep>
long MillisecondsTaken(Output output, const char* term, Sleep sleep) {
  test::PtyRun run = test::OnTerminal({25, 80, 0, 0}, term, [&](int report) {
    int away[2] = {-1, -1};
    if (output == Output::kPipe && ::pipe(away) != 0) ::_exit(1);
    if (output == Output::kFile) away[1] = ::open("/dev/null", O_WRONLY);
    if (away[1] >= 0 && ::dup2(away[1], STDOUT_FILENO) < 0) ::_exit(1);
    auto start = std::chrono::steady_clock::now();
    sleep();
    test::Report(report, std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - start)
                                            .count()));
  });
  if (run.exitCode != 0 || run.report.empty()) return -1;
  return std::stol(run.report);
}

// Where nobody watches, a tone's wait returns at once: no sleep of the
// length asked for, which is far above what the call itself takes.
TEST(ToneWait, WaitsOnlyOnATerminalThatTakesTheScreen) {
  constexpr std::uint16_t kAsked = 400;
  const struct {
    const char* what;
    Output output;
    const char* term;
    bool waits;
  } cases[] = {
      {"a terminal", Output::kTerminal, "xterm", true},
      {"the Linux console's kind", Output::kTerminal, "linux", true},
      {"a terminal of kind dumb", Output::kTerminal, "dumb", false},
      {"a terminal with TERM empty", Output::kTerminal, "", false},
      {"a terminal with TERM unset", Output::kTerminal, nullptr, false},
      {"a pipe", Output::kPipe, "xterm", false},
      {"a file", Output::kFile, "xterm", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    long taken = MillisecondsTaken(c.output, c.term, [] {
      StartTone(900);
      Wait(kAsked);
      StopTone();
    });
    ASSERT_GE(taken, 0);
    if (c.waits) {
      EXPECT_GE(taken, kAsked);
    } else {
      EXPECT_LT(taken, kAsked / 2);
    }
  }
}

// A pause is no tone: it is the same in every mode.
TEST(ToneWait, APauseSleepsInEveryMode) {
  for (Output output : {Output::kTerminal, Output::kPipe}) {
    long taken = MillisecondsTaken(output, "xterm", [] { Pause(150); });
    EXPECT_GE(taken, 150) << (output == Output::kPipe ? "a pipe" : "a terminal");
  }
}

TEST(ToneWait, TheMonotonicClockMovesOnWithAPause) {
  std::int64_t before = MonotonicMilliseconds();
  Pause(20);
  EXPECT_GE(MonotonicMilliseconds() - before, 20);
}

}  // namespace
}  // namespace vantor::platform
