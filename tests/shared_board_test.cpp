// Runs of build/vantor on a board whose text directory other accounts can
// write (the board's own software), as a root cron job runs it: planted
// links, an operator's hidden files, bulletins of the board's group, a
// second run at the same time, and a directory that cannot be read.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "board_world.h"

namespace vantor::test {
namespace {

constexpr uid_t kBoardUser = 3000;
constexpr gid_t kBoardGroup = 2000;

bool IsLink(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A link another account planted: a root-only file outside the text
// directory, which the run must neither overwrite nor remove.
TEST(SharedBoard, LinksOfAnotherAccountEndTheRunWith5) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another account";
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    const char* link;
  } cases[] = {
      {"a temporary bulletin of append mode", {"/A", "Bullet1"}, "Temp1.BBS"},
      {"a bulletin under another letter case", {}, "modem.bbs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board board = MakeBoard("foreign-link");
    std::string secret = board.root + "/shadow";
    WriteWholeFile(secret, "root:secret\n");
    ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
    std::string link = board.text + "/" + c.link;
    ASSERT_EQ(symlink(secret.c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), kBoardUser, kBoardGroup), 0);
    ChildResult result = RunVantor(RunOn(board, c.arguments));
    EXPECT_EQ(result.exitCode, 5) << result.output;
    EXPECT_NE(result.output.find("Runtime error 005 at "), std::string::npos) << result.output;
    EXPECT_EQ(ReadWholeFile(secret), "root:secret\n");
    EXPECT_TRUE(IsLink(link)) << "the link stays";
  }
}

// A link of the run's own user (root here) is a bulletin kept elsewhere.
TEST(SharedBoard, LinksOfTheRunsOwnUserAreFollowed) {
  Board board = MakeBoard("own-link");
  std::string elsewhere = board.root + "/elsewhere";
  std::filesystem::create_directories(elsewhere);
  WriteWholeFile(elsewhere + "/MODEM.BBS", "the earlier bulletin\r\n");
  ASSERT_EQ(symlink((elsewhere + "/MODEM.BBS").c_str(), (board.text + "/modem.bbs").c_str()), 0);
  ChildResult result = RunVantor(RunOn(board));
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(IsLink(board.text + "/modem.bbs"));
  EXPECT_EQ(ReadWholeFile(elsewhere + "/MODEM.BBS"), CompleteBulletins({}, {})["MODEM.BBS"]);
}

void MakeOld(const std::string& path) {
  timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
}

// Only a leftover in the exact form the program gives its hidden names is
// removed after a run, never an operator's own hidden file.
TEST(SharedBoard, OperatorsHiddenFilesSurviveARun) {
  Board board = MakeBoard("hidden-files");
  const char* const kOperators[] = {".MODEM.BBS.backup", ".DOORS.CLR.20240101",
                                    ".GENERAL.BBS.a1b2c3", ".DOOR.CLR.1e695bb3"};
  for (const char* name : kOperators) {
    WriteWholeFile(board.text + "/" + name, "the operator's");
    MakeOld(board.text + "/" + name);
  }
  std::string leftover = board.text + "/.MODEM.BBS.vantor-new-0123abcd";
  WriteWholeFile(leftover, "a killed run's");
  MakeOld(leftover);
  ChildResult result = RunVantor(RunOn(board));
  EXPECT_EQ(result.exitCode, 0) << result.output;
  for (const char* name : kOperators) {
    EXPECT_EQ(ReadWholeFile(board.text + "/" + name), "the operator's") << name;
  }
  EXPECT_FALSE(FileExists(leftover));
}

// The board's account reads bulletins through their group: a run as
// another user keeps that group, or ends with 5 and keeps the earlier files.
// A root run that took the account's identity from the node file (as an
// earlier root run's bulletins may be in a group the account is not in)
// gives the account's own group instead, and says so.
TEST(SharedBoard, AReplacedBulletinKeepsItsGroupOrTheRunEndsWith5) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the child as another user";
  const struct {
    const char* what;
    bool inBoardGroup;
    bool rootRun;  // as root, over a node file of uid 3000 and its group 3000
    int exitCode;
  } cases[] = {{"a member of the board's group", true, false, 0},
               {"not a member of the board's group", false, false, 5},
               {"a root run as the node file's owner, not a member", false, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string whyNot;
    Board board = MakeSharedBoard("board-group", &whyNot);
    if (board.root.empty()) GTEST_SKIP() << "another user could not reach the board: " << whyNot;
    Snapshot earlier = WriteEarlierBulletins(board, kNormalBulletins);
    // A member may write the directory through the group, anyone else
    // through its mode; the earlier files are writable for either.
    ASSERT_EQ(chown(board.text.c_str(), kBoardUser, kBoardGroup), 0);
    ASSERT_EQ(chmod(board.text.c_str(), c.inBoardGroup ? 0770 : 0777), 0);
    for (const std::string& name : kNormalBulletins) {
      std::string path = board.text + "/" + name;
      ASSERT_EQ(chown(path.c_str(), kBoardGroup, kBoardGroup), 0);
      ASSERT_EQ(chmod(path.c_str(), c.inBoardGroup ? 0660 : 0666), 0);
    }
    ChildRun run = RunOn(board);
    bool member = c.inBoardGroup;
    if (c.rootRun) {
      ASSERT_EQ(chown((board.host + "/SFNODE.DAT").c_str(), kBoardUser, kBoardUser), 0);
    } else {
      run.inChild = [member] {
        gid_t groups[] = {member ? kBoardGroup : static_cast<gid_t>(kBoardUser)};
        if (setgroups(1, groups) != 0 || setgid(kBoardUser) != 0 || setuid(kBoardUser) != 0) {
          _exit(125);
        }
      };
    }
    ChildResult result = RunVantor(run);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    if (c.exitCode == 0) {
      Snapshot complete = CompleteBulletins({}, {});
      std::string told = c.rootRun ? "vantor: running as 3000, the owner of SFNODE.DAT\n" : "";
      for (const std::string& name : kNormalBulletins) {
        struct stat info {};
        ASSERT_EQ(stat((board.text + "/" + name).c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_uid, kBoardUser) << name;
        EXPECT_EQ(info.st_gid, c.rootRun ? kBoardUser : kBoardGroup) << name;
        EXPECT_EQ(info.st_mode & 07777, c.inBoardGroup ? 0660u : 0666u) << name;
        EXPECT_TRUE(ReadWholeFile(board.text + "/" + name) == complete[name]) << name;
        if (c.rootRun) {
          told += "vantor: put in place " + board.text + "/" + name +
                  " with the group 3000 of the run's user, as the earlier file's group 2000 "
                  "cannot be kept by it\n";
        }
      }
      EXPECT_EQ(result.errors, told);
    } else {
      EXPECT_NE(result.output.find("Runtime error 005 at 3200:0030."), std::string::npos)
          << result.output;
      EXPECT_EQ(result.errors, "vantor: cannot put in place " + board.text +
                                   "/MODEM.BBS: the earlier file's group 2000 cannot be kept by "
                                   "the run's user\n");
      EXPECT_EQ(TakeSnapshot(board.text), earlier);
      for (const std::string& name : kNormalBulletins) {
        struct stat info {};
        ASSERT_EQ(stat((board.text + "/" + name).c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_uid, kBoardGroup) << name;
        EXPECT_EQ(info.st_gid, kBoardGroup) << name;
      }
    }
  }
}

// Two append runs on one board at the same time (cron beside a manual run),
// with the same combined name and with different ones: the second waits for
// the first, and both end whole.
TEST(SharedBoard, TwoRunsAtOnceNeverInterleave) {
  Snapshot combined = CompleteBulletins({}, {"/A", "Bullet1"});
  ASSERT_EQ(combined.count("Bullet1.BBS"), 1u);
  const struct {
    const char* what;
    const char* first;
    const char* second;
  } cases[] = {{"the same combined name", "Bullet1", "Bullet1"},
               {"different combined names", "Bullet1", "Bullet2"}};
  for (const auto& c : cases) {
    for (int trial = 0; trial < 4; ++trial) {
      SCOPED_TRACE(std::string(c.what) + ", trial " + std::to_string(trial));
      Board board = MakeBoard("two-runs");
      ChildResult first, second;
      std::thread other([&] { second = RunVantor(RunOn(board, {"/A", c.second})); });
      first = RunVantor(RunOn(board, {"/A", c.first}));
      other.join();
      EXPECT_EQ(first.exitCode, 0) << first.output;
      EXPECT_EQ(second.exitCode, 0) << second.output;
      Snapshot expected;
      for (const char* name : {c.first, c.second}) {
        for (const char* extension : {".BBS", ".CLR"}) {
          expected[name + std::string(extension)] = combined["Bullet1" + std::string(extension)];
        }
      }
      EXPECT_TRUE(TakeSnapshot(board.text) == expected) << "both whole, no temporary file left";
    }
  }
}

// While another process holds the lock of the text directory, a run writes
// nothing there and says after a second what it waits for; it goes on once
// the lock is let go, right after it said so.
TEST(SharedBoard, ARunWaitsForTheLockOfTheTextDirectory) {
  Board board = MakeBoard("held-lock");
  int held = open(board.text.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ChildRun run = RunOn(board);
  bool told = false;
  Snapshot whileHeld;
  run.alongside = [&](const RunningChild& child) {
    told = child.AwaitErrorsHolding("vantor: waiting for the lock of ");
    whileHeld = TakeSnapshot(board.text);
    close(held);
  };
  ChildResult result = RunVantor(run);
  EXPECT_TRUE(told) << result.errors;
  EXPECT_TRUE(whileHeld.empty()) << "a bulletin was written while the lock was held";
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(TakeSnapshot(board.text) == CompleteBulletins({}, {}));
  std::string text = std::filesystem::canonical(board.text).string();
  EXPECT_EQ(result.errors,
            "vantor: waiting for the lock of " + text + ", held by another process\n");
}

// The callers log is found by its name in another letter case, which takes
// reading its directory: a read that fails is that error, not "not found".
TEST(SharedBoard, AnUnreadableDirectoryEndsWithItsReadError) {
  const struct {
    int injected;
    int exitCode;
    const char* report;
  } cases[] = {{EIO, 162, "Runtime error 162 at "}, {EOVERFLOW, 75, "Runtime error 075 at "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exitCode);
    Board board = MakeBoard("unreadable-directory");
    std::filesystem::rename(board.logs + "/Callers.Log", board.logs + "/CALLERS.LOG");
    ChildRun run = RunOn(board);
    run.environment.emplace_back("LD_PRELOAD", VANTOR_READDIR_FAULT_SHIM);
    run.environment.emplace_back("VANTOR_TEST_READDIR_ERRNO", std::to_string(c.injected));
    // A sanitizer build would otherwise refuse a library loaded before it.
    run.environment.emplace_back("ASAN_OPTIONS", "verify_asan_link_order=0");
    ChildResult result = RunVantor(run);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output << result.errors;
    EXPECT_NE(result.output.find(c.report), std::string::npos) << result.output;
    EXPECT_TRUE(TakeSnapshot(board.text).empty());
  }
}

}  // namespace
}  // namespace vantor::test
