// Runs of build/vantor where nobody watches: the tones and their waits are
// for a terminal only.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "board_world.h"

namespace vantor::test {
namespace {

// The tones of a whole run wait 1,850 ms on a terminal. Without one the run
// takes what its work takes, a few milliseconds for this board; the bound
// is far above that and still below the tones' waits.
TEST(NoTerminalRun, MakesNoToneWaits) {
  constexpr long kTonesMilliseconds = 1850;
  const struct {
    const char* what;
    ChildRun::Output output;
    const char* term;
    bool waits;
  } cases[] = {
      {"a terminal", ChildRun::Output::kTerminal, "xterm", true},
      {"a terminal of kind dumb", ChildRun::Output::kTerminal, "dumb", false},
      {"a pipe", ChildRun::Output::kPipe, "xterm", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board board = MakeBoard("no-terminal");
    ChildRun run = RunOn(board);
    run.environment.emplace_back("TERM", c.term);
    run.output = c.output;
    auto start = std::chrono::steady_clock::now();
    ChildResult result = RunVantor(run);
    long taken = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now() - start)
                                       .count());
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(TakeSnapshot(board.text) == CompleteBulletins({}, {}));
    if (c.waits) {
      EXPECT_GE(taken, kTonesMilliseconds);
    } else {
      EXPECT_LT(taken, kTonesMilliseconds * 2 / 3);
    }
  }
}

}  // namespace
}  // namespace vantor::test
