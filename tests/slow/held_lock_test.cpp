// The one run that waits its whole minute: another account holds the lock
// of the text directory (flock needs only read access) and never lets go.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "board_world.h"

namespace vantor::test {
namespace {

// A forked child takes the lock under another user id and reports through one pipe, then holds it
// until the other pipe closes. The parent starts the run only after that report, so the run meets
// a lock already held.
TEST(HeldLock, ARunGivesUpAfterAMinuteWith33AndWritesNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hold the lock as another user";
  std::string whyNot;
  Board board = MakeSharedBoard("held-lock-minute", &whyNot);
  if (board.root.empty()) GTEST_SKIP() << "another user could not reach the board: " << whyNot;
  Snapshot earlier = WriteEarlierBulletins(board, kNormalBulletins);
  int ready[2], release[2];
  ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(release, O_CLOEXEC), 0);
  const char* text = board.text.c_str();
  pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    close(ready[0]);
    // With its own copy of the write end open, the child's read below would never see end of file
    // and waitpid would hang.
    close(release[1]);
    // The user id goes last: once it is dropped, the process may no longer change its groups.
    if (setgroups(0, nullptr) != 0 || setgid(2000) != 0 || setuid(3000) != 0) _exit(125);
    int directory = open(text, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0 || flock(directory, LOCK_EX | LOCK_NB) != 0) _exit(1);
    char byte = 'L';
    if (write(ready[1], &byte, 1) != 1) _exit(1);
    while (read(release[0], &byte, 1) > 0) {  // until the test closes its end
    }
    // Leaves without running the exit handlers or flushing the stdio buffers copied from the test
    // process.
    _exit(0);
  }
  // With this copy closed, a child that exits early makes the read below return 0 instead of
  // blocking.
  close(ready[1]);
  close(release[0]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the other account could not take the lock";
  close(ready[0]);

  ChildRun run = RunOn(board);
  run.timeoutSeconds = 150;
  auto start = std::chrono::steady_clock::now();
  ChildResult result = RunVantor(run);
  auto taken = std::chrono::steady_clock::now() - start;
  // End of file here ends the child's loop, so it must come before waitpid.
  close(release[1]);
  int status = 0;
  waitpid(holder, &status, 0);

  EXPECT_EQ(result.exitCode, 33) << result.output;
  EXPECT_NE(result.output.find("Runtime error 033 at 3200:0070."), std::string::npos)
      << result.output;
  std::string directory = std::filesystem::canonical(board.text).string();
  EXPECT_EQ(result.errors, "vantor: waiting for the lock of " + directory +
                               ", held by another process\n" +
                               "vantor: cannot lock the directory " + directory +
                               ": another process has held the lock for a minute\n");
  EXPECT_GE(taken, std::chrono::seconds(60));
  EXPECT_LT(taken, std::chrono::seconds(90));
  EXPECT_TRUE(TakeSnapshot(board.text) == earlier) << "a bulletin was written without the lock";
}

}  // namespace
}  // namespace vantor::test
