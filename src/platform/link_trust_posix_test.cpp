// Which symbolic links are followed: those of root and of the run's user
// that stand in a directory of root or of the run's user, in every part of
// a path and at its end; and which entries of many names are used. Another
// account's link, or a link or entry of many names in its directory, stops
// the operation, and the operator is told so in those words.
#include "platform/link_trust_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/created_files_posix.h"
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
uid_t AThirdUser() { return ::geteuid() == 3002 ? 3003 : 3002; }

struct stat EntryOf(mode_t type, uid_t owner, nlink_t names = 1) {
  struct stat entry {};
  entry.st_mode = type | 0755;
  entry.st_uid = owner;
  entry.st_nlink = names;
  return entry;
}

TEST(LinkTrust, ALinkIsFollowedOnlyWhereItAndItsDirectoryAreOfRootOrTheRunsUser) {
  const uid_t me = ::geteuid();
  constexpr LinkRefusal kNone = LinkRefusal::kNone;
  const struct {
    uid_t linkOwner;
    uid_t directoryOwner;
    LinkRefusal expected;
  } kCases[] = {
      {0, 0, kNone},
      {me, me, kNone},
      {0, me, kNone},
      {me, 0, kNone},
      {AnotherUser(), 0, LinkRefusal::kLinkOwner},
      // root's link, hard-linked or renamed there
      {0, AnotherUser(), LinkRefusal::kDirectoryOwner},
      {me, AnotherUser(), LinkRefusal::kDirectoryOwner},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(CheckLinkTrust(EntryOf(S_IFLNK, c.linkOwner), EntryOf(S_IFDIR, c.directoryOwner)),
              c.expected)
        << c.linkOwner << " in " << c.directoryOwner;
  }
}

TEST(LinkTrust, AnEntryOfManyNamesIsUsedOnlyInADirectoryOfRootTheRunsUserOrItsOwner) {
  const uid_t me = ::geteuid();
  constexpr LinkRefusal kUsed = LinkRefusal::kNone;
  constexpr LinkRefusal kRefused = LinkRefusal::kDirectoryOwner;
  const struct {
    const char* what;
    struct stat entry;
    uid_t directoryOwner;
    LinkRefusal expected;
  } kCases[] = {
      {"one name, anywhere", EntryOf(S_IFREG, 0), AnotherUser(), kUsed},
      {"root's file in another's directory", EntryOf(S_IFREG, 0, 2), AnotherUser(), kRefused},
      {"the run's file in another's directory", EntryOf(S_IFREG, me, 2), AnotherUser(), kRefused},
      {"a third account's file", EntryOf(S_IFREG, AThirdUser(), 2), AnotherUser(), kRefused},
      {"the owner's own directory", EntryOf(S_IFREG, AnotherUser(), 2), AnotherUser(), kUsed},
      {"a directory of root", EntryOf(S_IFREG, AnotherUser(), 2), 0, kUsed},
      {"a directory of the run's user", EntryOf(S_IFREG, AnotherUser(), 2), me, kUsed},
      {"root's link of two names", EntryOf(S_IFLNK, 0, 2), AnotherUser(), kRefused},
      {"root's FIFO of two names", EntryOf(S_IFIFO, 0, 2), AnotherUser(), kRefused},
      {"a directory, with its subdirectories' names", EntryOf(S_IFDIR, 0, 5), AnotherUser(), kUsed},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(CheckHardLinkTrust(c.entry, EntryOf(S_IFDIR, c.directoryOwner)), c.expected)
        << c.what;
  }
}

// The words belong to the failure of the refusal: an EPERM of the
// system's own, or of a walk that refused nothing, is told in the system's
// words.
TEST(LinkTrust, ARefusalIsToldInItsOwnWordsByItsFailureAlone) {
  const struct stat foreignDirectory = EntryOf(S_IFDIR, AnotherUser());
  const struct {
    LinkRefusal refusal;
    const char* words;
  } kCases[] = {
      {CheckLinkTrust(EntryOf(S_IFLNK, AnotherUser()), EntryOf(S_IFDIR, 0)),
       "a symbolic link owned by another account"},
      {CheckLinkTrust(EntryOf(S_IFLNK, 0), foreignDirectory),
       "a link or hard link in a directory of another account"},
      {CheckHardLinkTrust(EntryOf(S_IFREG, 0, 2), foreignDirectory),
       "a link or hard link in a directory of another account"},
  };
  for (const auto& c : kCases) {
    OperationResult failure = LinkTrustFailure(EPERM, c.refusal, "/srv/board/Link");
    EXPECT_EQ(failure.ErrorNumber(), 5);
    EXPECT_EQ(failure.Words(), c.words);
    EXPECT_EQ(failure.path.View(), "/srv/board/Link");
  }
  EXPECT_EQ(LinkTrustFailure(EPERM, LinkRefusal::kNone, {}).Words(), std::strerror(EPERM));
  EXPECT_EQ(LinkTrustFailure(EACCES, LinkRefusal::kLinkOwner, {}).Words(), std::strerror(EACCES));
  WalkedEntry refusedNothing;
  EXPECT_EQ(WalkFailure(EPERM, refusedNothing).Words(), std::strerror(EPERM));
}

// Board/LOGS/Callers.Log and Board/TEXT, with links that another account
// owns: Board/Linked -> TEXT, Board/TEXT/Log -> ../LOGS/Callers.Log; and
// one of this user in front of them: Board/Chain -> Linked. Board/Theirs,
// a directory of that account, holds root's links as its hard links or
// renames would leave them there: Text -> ../TEXT, Log -> ../LOGS/Callers.Log.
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
    MakeDirectories(scratch / "Board/Theirs");
    ASSERT_EQ(::symlink("../TEXT", (scratch / "Board/Theirs/Text").c_str()), 0);
    ASSERT_EQ(::symlink("../LOGS/Callers.Log", (scratch / "Board/Theirs/Log").c_str()), 0);
    ASSERT_EQ(::chown((scratch / "Board/Theirs").c_str(), 3000, 2000), 0);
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
      {"Board\\Theirs\\Text\\X", false, "EPERM Board/Theirs/Text"},
      {"Board\\Theirs\\Log", true, "EPERM Board/Theirs/Log"},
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
    const char* words;
  } kCases[] = {
      {"Board\\Linked", "Board/Linked", "a symbolic link owned by another account"},
      {"Board\\Chain\\", "Board/Chain", "a symbolic link owned by another account"},
      {"Board\\Theirs\\Text", "Board/Theirs/Text",
       "a link or hard link in a directory of another account"},
  };
  for (const auto& [hostPath, link, words] : kCases) {
    SCOPED_TRACE(hostPath);
    OperationResult changed = ChangeDirectory(hostPath);
    EXPECT_EQ(changed.ErrorNumber(), 5);
    EXPECT_EQ(changed.Words(), words);
    EXPECT_EQ(changed.path.View(), start + link) << "the link, named as the link";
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
    EXPECT_EQ(created.path.View(), scratch / c.link) << "the link, named as the link";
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

OperationResult ReadOnce(const char* hostPath) {
  FileHandle file;
  OperationResult opened = OpenForReading(hostPath, &file);
  if (file.IsOpen()) CloseReading(file);
  return opened;
}

OperationResult CreateOnce(const char* hostPath) {
  FileHandle file;
  OperationResult created = CreateReplacing(hostPath, &file);
  if (file.IsOpen()) AbandonCreated(file);
  return created;
}

// Root's file under a second name in the other account's directory, as
// that account's hard link leaves it: neither read, replaced nor erased
// there, and untouched. Under its own name in root's directory it is read,
// and so is a file of that account of two names in its own directory.
TEST_F(ForeignLinkTest, AnEntryOfManyNamesIsUsedOnlyInADirectoryOfRootTheRunsUserOrItsOwner) {
  WriteWholeFile(scratch / "secret", "root only");
  ASSERT_EQ(::link((scratch / "secret").c_str(), (scratch / "Board/Theirs/Hard").c_str()), 0);
  WriteWholeFile(scratch / "Board/Theirs/Own", "theirs");
  ASSERT_EQ(::chown((scratch / "Board/Theirs/Own").c_str(), 3000, 2000), 0);
  ASSERT_EQ(::link((scratch / "Board/Theirs/Own").c_str(), (scratch / "Board/Theirs/Own2").c_str()),
            0);
  const struct {
    const char* what;
    std::function<OperationResult()> use;
    int expected;
  } kCases[] = {
      {"read", [] { return ReadOnce("Board\\Theirs\\Hard"); }, 5},
      {"replaced", [] { return CreateOnce("Board\\Theirs\\Hard"); }, 5},
      {"erased", [] { return EraseFile("Board\\Theirs\\Hard"); }, 5},
      {"read under its name in root's directory", [] { return ReadOnce("secret"); }, 0},
      {"the owner's own, read in its directory", [] { return ReadOnce("Board\\Theirs\\Own"); }, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    OperationResult used = c.use();
    EXPECT_EQ(used.ErrorNumber(), c.expected);
    if (c.expected != 0) {
      EXPECT_EQ(used.Words(), "a link or hard link in a directory of another account");
    }
  }
  EXPECT_EQ(ReadWholeFile(scratch / "Board/Theirs/Hard"), "root only");
  struct stat info {};
  ASSERT_EQ(::stat((scratch / "secret").c_str(), &info), 0);
  EXPECT_EQ(info.st_nlink, 2u);
}

// The run's own files there: one given a second name after its commit is
// not read back, and a leftover hidden name that is a second name of root's
// file is no leftover of a run, whatever its age.
TEST_F(ForeignLinkTest, ReadBacksAndTheCleanUpPassOverEntriesOfManyNames) {
  FileHandle file;
  ASSERT_EQ(CreateReplacing("Board\\Theirs\\Temp1.BBS", &file).ErrorNumber(), 0);
  ASSERT_EQ(WriteBytes(file, "part\r\n", 6).ErrorNumber(), 0);
  ASSERT_EQ(CommitCreated(file).ErrorNumber(), 0);
  ASSERT_EQ(::link((scratch / "Board/Theirs/Temp1.BBS").c_str(), (scratch / "copy").c_str()), 0);
  OperationResult readBack = OpenCommittedForReading("Board\\Theirs\\Temp1.BBS", &file);
  EXPECT_EQ(readBack.ErrorNumber(), 5);
  EXPECT_EQ(readBack.Words(), "a link or hard link in a directory of another account");

  WriteWholeFile(scratch / "secret", "root only");
  std::string leftover = scratch / "Board/Theirs/.MODEM.BBS.vantor-new-0123abcd";
  ASSERT_EQ(::link((scratch / "secret").c_str(), leftover.c_str()), 0);
  timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, leftover.c_str(), old, 0), 0);
  ASSERT_EQ(CreateReplacing("Board\\Theirs\\MODEM.BBS", &file).ErrorNumber(), 0);
  ASSERT_EQ(CommitCreated(file).ErrorNumber(), 0);
  EXPECT_EQ(ReadWholeFile(leftover), "root only");
}

}  // namespace
}  // namespace vantor::platform
