// A create against the board account swapping links under it: the link
// whose owner was checked is the link that is followed.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "scratch_directory.h"

namespace vantor::platform {
namespace {

constexpr uid_t kBoardUser = 3000;
constexpr gid_t kBoardGroup = 2000;
constexpr unsigned kRenameExchange = 1 << 1;  // RENAME_EXCHANGE

int Exchange(const std::string& a, const std::string& b) {
  return static_cast<int>(
      ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), kRenameExchange));
}

// The board account (a child as uid 3000) swaps its own link ".x", which
// leads to a root-only file, with the operator's link MODEM.BBS as fast as
// it can, in a text directory of root that the board's group may write
// (the operator's link is followed only in a directory of root or of the
// run's user); every create sees one of the two, and the root file is
// never the one replaced.
TEST(LinkSwap, ACreateFollowsOnlyTheLinkWhoseOwnerItChecked) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the swapping child as another user";
  std::string whyNot;
  std::string root = test::MakeSharedScratchDirectory("link-swap", &whyNot);
  if (root.empty()) GTEST_SKIP() << "another user could not reach the board: " << whyNot;
  std::string text = root + "/TEXT";
  std::string kept = root + "/kept";
  std::string secret = root + "/secret";
  test::MakeDirectories(text);
  test::MakeDirectories(kept);
  ASSERT_EQ(::chown(text.c_str(), 0, kBoardGroup), 0);
  ASSERT_EQ(::chmod(text.c_str(), 0775), 0);
  test::WriteWholeFile(kept + "/MODEM.BBS", "the earlier bulletin\r\n");
  test::WriteWholeFile(secret, "root only");
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  ASSERT_EQ(::symlink("../kept/MODEM.BBS", (text + "/MODEM.BBS").c_str()), 0);
  ASSERT_EQ(::symlink(secret.c_str(), (text + "/.x").c_str()), 0);
  ASSERT_EQ(::lchown((text + "/.x").c_str(), kBoardUser, kBoardGroup), 0);
  const std::string own = text + "/.x";
  const std::string operators = text + "/MODEM.BBS";
  if (Exchange(own, operators) != 0) {
    GTEST_SKIP() << "the file system here cannot exchange two names: " << std::strerror(errno);
  }
  ASSERT_EQ(Exchange(own, operators), 0);

  pid_t swapper = ::fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kBoardGroup) != 0 || ::setuid(kBoardUser) != 0) {
      _exit(125);
    }
    for (;;) Exchange(own, operators);
  }
  int commits = 0;
  int refused = 0;
  int other = 0;
  // The board account's link stands at MODEM.BBS about half the time, and
  // more on a slow build, where a create takes longer than a swap: the root
  // side tries until it has committed 150 times, for two minutes at most.
  auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (commits < 150 && std::chrono::steady_clock::now() < giveUpAt) {
    FileHandle file;
    int error = CreateReplacing(operators, &file).ErrorNumber();
    if (error == 0) {
      const char bytes[] = "a bulletin\r\n";
      error = WriteBytes(file, bytes, sizeof bytes - 1).ErrorNumber();
      if (error == 0) error = CommitCreated(file).ErrorNumber();
      if (error == 0) ++commits;
    }
    if (error == 5) ++refused;  // the board account's link stood there
    if (error != 0 && error != 5) ++other;
  }
  ::kill(swapper, SIGKILL);
  int status = 0;
  ::waitpid(swapper, &status, 0);

  EXPECT_EQ(test::ReadWholeFile(secret), "root only");
  struct stat info {};
  ASSERT_EQ(::lstat(secret.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(commits, 150) << refused << " refused, " << other << " failed otherwise";
  EXPECT_EQ(other, 0);
  EXPECT_EQ(test::ReadWholeFile(kept + "/MODEM.BBS"), "a bulletin\r\n");
  struct stat link {};
  EXPECT_EQ(::lstat(operators.c_str(), &link) == 0 && S_ISLNK(link.st_mode), true);
}

}  // namespace
}  // namespace vantor::platform
