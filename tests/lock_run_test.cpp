// Runs of build/vantor against the lock of the text directory: a directory
// that the run's user may not open ends the run there.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "board_world.h"

namespace vantor::test {
namespace {

// Not being able to take the lock is no reason to write unlocked: the run
// ends at the lock with the open's error, before any create is tried.
TEST(LockRun, ADirectoryThatCannotBeOpenedEndsTheRunAtTheLock) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the child as another user";
  std::string whyNot;
  Board board = MakeSharedBoard("lock-refused", &whyNot);
  if (board.root.empty()) GTEST_SKIP() << "another user could not reach the board: " << whyNot;
  ASSERT_EQ(chmod(board.text.c_str(), 0700), 0);  // root's, closed to the run's user
  ChildRun run = RunOn(board);
  run.inChild = [] {
    if (setgroups(0, nullptr) != 0 || setgid(2000) != 0 || setuid(3000) != 0) _exit(125);
  };
  ChildResult result = RunVantor(run);
  EXPECT_EQ(result.exitCode, 5) << result.output;
  EXPECT_NE(result.output.find("Runtime error 005 at 3200:0070."), std::string::npos)
      << result.output;
  EXPECT_TRUE(TakeSnapshot(board.text).empty());
}

}  // namespace
}  // namespace vantor::test
