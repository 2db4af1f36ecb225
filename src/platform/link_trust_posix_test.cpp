// Which symbolic links are followed: those of root and of the run's user,
// in every part of a path and at its end. Another account's link stops the
// operation, and the operator is told so in those words.
#include "platform/link_trust_posix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/path_walk_posix.h"
#include "platform/platform.h"
#include "scratch_directory.h"

namespace vantor::platform {
namespace {

using test::MakeDirectories;
using test::ReadWholeFile;
using test::ScratchDirectory;
using test::WriteWholeFile;

uid_t AnotherUser() { return ::geteuid() == 3000 ? 3001 : 3000; }

struct stat LinkOwnedBy(uid_t owner) {
  struct stat link {};
  link.st_mode = S_IFLNK | 0777;
  link.st_uid = owner;
  return link;
}

TEST(LinkTrust, OnlyLinksOfRootAndOfTheRunsUserAreFollowed) {
  const struct {
    uid_t owner;
    int expected;
  } kCases[] = {{0, 0}, {::geteuid(), 0}, {AnotherUser(), EPERM}};
  for (const auto& c : kCases)
    EXPECT_EQ(CheckLinkTrust(LinkOwnedBy(c.owner)), c.expected) << c.owner;
}

// The words belong to the walk that met the link: an EPERM of any other
// walk is told in the system's words.
TEST(LinkTrust, ARefusedLinkIsToldInItsOwnWordsOnlyByItsWalk) {
  WalkedEntry refused;
  refused.refusal = WalkRefusal::kForeignLink;
  OperationResult failure = WalkFailure(EPERM, refused);
  EXPECT_EQ(failure.ErrorNumber(), 5);
  EXPECT_EQ(failure.Words(), "a symbolic link owned by another account");
  WalkedEntry other;
  EXPECT_EQ(WalkFailure(EPERM, other).Words(), std::strerror(EPERM));
}

// Board/LOGS/Callers.Log and Board/TEXT, with links that another account
// owns: Board/Linked -> TEXT, Board/TEXT/Log -> ../LOGS/Callers.Log; and
// one of this user in front of them: Board/Chain -> Linked.
class ForeignLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
    MakeDirectories(scratch / "Board/LOGS");
    MakeDirectories(scratch / "Board/TEXT");
    WriteWholeFile(scratch / "Board/LOGS/Callers.Log", "");
    ASSERT_EQ(::symlink("TEXT", (scratch / "Board/Linked").c_str()), 0);
    ASSERT_EQ(::symlink("Linked", (scratch / "Board/Chain").c_str()), 0);
    ASSERT_EQ(::symlink("../LOGS/Callers.Log", (scratch / "Board/TEXT/Log").c_str()), 0);
    for (const char* link : {"Board/Linked", "Board/TEXT/Log"})
      ASSERT_EQ(::lchown((scratch / link).c_str(), 3000, 2000), 0);
    scratch.Enter();
    start = std::filesystem::current_path().string() + "/";
  }
  void TearDown() override { AbandonAllCreated(); }

  // The entry the walk named last, relative to the start, after the
  // errno's name when it failed; `follow` follows the entry's own links.
  std::string Reached(std::string_view hostPath, bool follow) {
    WalkedEntry entry;
    int error = WalkHostPath(hostPath, &entry);
    std::string shown(entry.shown.View());
    if (shown.compare(0, start.size(), start) == 0) shown.erase(0, start.size());
    if (error == 0 && follow) error = FollowFinalLinks(&entry);
    return error == 0 ? shown : std::string(strerrorname_np(error)) + " " + shown;
  }

  ScratchDirectory scratch;
  std::string start;
};

TEST_F(ForeignLinkTest, TheWalkStopsAtOneAnywhereInThePath) {
  struct Row {
    const char* hostPath;
    bool follow;
    const char* expected;
  };
  static constexpr Row kRows[] = {
      {"Board\\linked\\X", false, "EPERM Board/Linked"},
      {"Board\\Chain\\X", false, "EPERM Board/Chain"},  // further down the chain
      {"Board\\TEXT\\Log", false, "Board/TEXT/Log"},    // the entry itself is no step
      {"Board\\TEXT\\Log", true, "EPERM Board/TEXT/Log"},
  };
  for (const Row& row : kRows)
    EXPECT_EQ(Reached(row.hostPath, row.follow), row.expected) << row.hostPath;
}

// A change of directory is a walk too: refused with 5 and the words,
// naming the link, and the current directory stays.
TEST_F(ForeignLinkTest, AChangeOfDirectoryRefusesOne) {
  const struct {
    const char* hostPath;
    const char* link;
  } kCases[] = {{"Board\\Linked", "Board/Linked"}, {"Board\\Chain\\", "Board/Chain"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.hostPath);
    OperationResult changed = ChangeDirectory(c.hostPath);
    EXPECT_EQ(changed.ErrorNumber(), 5);
    EXPECT_EQ(changed.Words(), "a symbolic link owned by another account");
    EXPECT_EQ(changed.path.View(), start + c.link);
    EXPECT_EQ(std::filesystem::current_path().string() + "/", start);
  }
}

// The create is refused with 5, the link and the file it leads to stay as
// they are; so under another letter case too, and at the read-back of a
// committed file.
TEST_F(ForeignLinkTest, CreatesAndReadBacksRefuseOne) {
  MakeDirectories(scratch / "secret");
  WriteWholeFile(scratch / "secret/shadow", "root only");
  const struct {
    const char* link;
    const char* created;
  } kCases[] = {{"Temp1.BBS", "Temp1.BBS"}, {"modem.bbs", "MODEM.BBS"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.link);
    std::string link = scratch / c.link;
    ASSERT_EQ(::symlink((scratch / "secret/shadow").c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), 3000, 3000), 0);
    FileHandle file;
    OperationResult created = CreateReplacing(c.created, &file);
    EXPECT_EQ(created.ErrorNumber(), 5);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(created.Words(), "a symbolic link owned by another account");
    EXPECT_EQ(OpenCommittedForReading(c.created, &file).ErrorNumber(), 5);
    EXPECT_EQ(ReadWholeFile(scratch / "secret/shadow"), "root only");
    struct stat info {};
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    // A link in the chain that another user owns stops it as well.
    ASSERT_EQ(::lchown(link.c_str(), 0, 0), 0);
    std::string middle = scratch / "middle";
    ASSERT_EQ(::symlink((scratch / "secret/shadow").c_str(), middle.c_str()), 0);
    ASSERT_EQ(::lchown(middle.c_str(), 3000, 3000), 0);
    ASSERT_EQ(::unlink(link.c_str()), 0);
    ASSERT_EQ(::symlink("middle", link.c_str()), 0);
    EXPECT_EQ(CreateReplacing(c.created, &file).ErrorNumber(), 5);
    EXPECT_EQ(ReadWholeFile(scratch / "secret/shadow"), "root only");
    ASSERT_EQ(::unlink(link.c_str()), 0);
    ASSERT_EQ(::unlink(middle.c_str()), 0);
  }
}

}  // namespace
}  // namespace vantor::platform
