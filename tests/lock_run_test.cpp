// Runs of build/vantor against the lock of the text directory: a directory
// that the run's user may not open ends the run there, and a signal during
// the wait for a held lock is acted on.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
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

TEST(LockRun, ASignalDuringTheWaitIsActedOn) {
  const struct {
    const char* what;
    int signal;
    int exitCode;  // -1: ended by the signal
  } cases[] = {{"the interrupt key", SIGINT, 255}, {"a termination", SIGTERM, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board board = MakeBoard("lock-signal");
    Snapshot earlier = WriteEarlierBulletins(board, kNormalBulletins);
    int held = open(board.text.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    ChildRun run = RunOn(board);
    bool sent = false;
    run.alongside = [&](const RunningChild& child) {
      sent = child.AwaitErrorsHolding("vantor: waiting for the lock of ") &&
             kill(child.Pid(), c.signal) == 0;
    };
    ChildResult result = RunVantor(run);
    close(held);
    EXPECT_TRUE(sent) << "the run never told of its wait: " << result.errors;
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_EQ(result.signal, c.exitCode < 0 ? c.signal : 0);
    EXPECT_TRUE(TakeSnapshot(board.text) == earlier);
  }
}

}  // namespace
}  // namespace vantor::test
