// The walk of host paths from directory handles: where it arrives, which
// links it follows, and the text directory it holds once that is locked.
#include "platform/path_walk_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dos_board.h"
#include "platform/platform.h"
#include "scratch_directory.h"
#include "walked_path.h"

namespace vantor::platform {
namespace {

using test::MakeDirectories;
using test::ScratchDirectory;
using test::WriteWholeFile;

// The path tests' board (tests/dos_board.h), with links of this user in Board:
//   Linked -> TEXT, Chain -> Linked, Absolute -> <scratch>/Board/TEXT,
//   Loop -> Loop, Up -> ../Board/TEXT/, TEXT/Log -> ../LOGS/Callers.Log,
//   TEXT/Gone -> nowhere/x.
class PathWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::MakeDosBoard(scratch);
    ::symlink("TEXT", (scratch / "Board/Linked").c_str());
    ::symlink("Linked", (scratch / "Board/Chain").c_str());
    ::symlink((scratch / "Board/TEXT").c_str(), (scratch / "Board/Absolute").c_str());
    ::symlink("Loop", (scratch / "Board/Loop").c_str());
    ::symlink("../Board/TEXT/", (scratch / "Board/Up").c_str());
    ::symlink("../LOGS/Callers.Log", (scratch / "Board/TEXT/Log").c_str());
    ::symlink("nowhere/x", (scratch / "Board/TEXT/Gone").c_str());
    start = std::filesystem::current_path().string();
  }
  void TearDown() override { test::LeaveDosBoard(); }

  // Where the walk arrived ("Board/TEXT/X", relative to the start), or the
  // errno's name and the component it stopped at; `follow` follows the
  // entry's own links as well.
  std::string Reached(std::string_view hostPath, bool follow = false) {
    WalkedEntry entry;
    int error = WalkHostPath(hostPath, &entry);
    std::string shown = test::RelativeTo(std::string(entry.shown.View()), start);
    shown = test::RelativeTo(shown, scratch.Path());
    if (error != 0) return std::string(strerrorname_np(error)) + " " + shown;
    if (follow && (error = FollowFinalLinks(&entry)) != 0) return strerrorname_np(error);
    if (!follow) return shown;
    return DirectoryOf(entry) + "|" + entry.name;
  }

  // The directory a handle is open on, relative to the start.
  std::string DirectoryOf(const WalkedEntry& entry) {
    struct stat held {};
    ::fstat(entry.directory, &held);
    for (const char* name : {"Board/LOGS", "Board/TEXT", "Board/OLD", "Board", "."}) {
      struct stat info {};
      if (::stat(name, &info) == 0 && info.st_ino == held.st_ino && info.st_dev == held.st_dev)
        return name;
    }
    return "<elsewhere>";
  }

  ScratchDirectory scratch;
  std::string start;
};

TEST_F(PathWalkTest, ArrivesAtTheEntryTheHostMeans) {
  struct Row {
    std::string hostPath;
    std::string expected;
  };
  const Row kRows[] = {
      {"Board\\LOGS\\Callers.Log", "Board/LOGS/Callers.Log"},
      {"BOARD\\logs\\CALLERS.LOG", "Board/LOGS/Callers.Log"},
      {"board/Logs\\callers.log", "Board/LOGS/Callers.Log"},
      {"board\\text\\NEW.BBS", "Board/TEXT/NEW.BBS"},  // a new name as given
      {"board\\text\\dup.txt", "Board/TEXT/DUP.TXT"},  // the first in byte order
      {"Board\\TEXT\\Dup.txt", "Board/TEXT/Dup.txt"},  // an exact name wins
      {"Board\\.\\LOGS\\..\\TEXT\\\\X", "Board/TEXT/X"},
      {"board\\text\\", "Board/TEXT"},  // the directory itself
      {"Board\\..", "."},
      {"", ""},  // names nothing
      {"C:\\..\\sf\\text\\X.BBS", "wine/dosdevices/c:/SF/TEXT/X.BBS"},
      {"..\\" + scratch.Path().filename().string() + "\\board\\LOGS",
       "../" + scratch.Path().filename().string() + "/Board/LOGS"},
      {"Board\\..\\..\\Other", "../Other"},
      {"\\..\\" + scratch.Path().string().substr(1) + "\\board", "Board"},
      {scratch / "Back\\Slash", "Back\\Slash"},  // an existing POSIX path as is
      // Split at "\\" although it would be too long a name as one.
      {scratch / ("Board\\TEXT\\" + std::string(250, 'N')), "Board/TEXT/" + std::string(250, 'N')},
      {"board\\MISSING\\File", "ENOENT Board/MISSING/File"},
      {"Board\\LOGS\\Callers.Log\\x", "ENOTDIR Board/LOGS/Callers.Log"},
      {"E:\\SF\\X", "ENOENT "},  // no such drive
      // A byte below 32 ends nothing: the path names nothing at all, and is
      // named as it was written.
      {std::string("Board\\LOGS\\Callers.Log\0.BAK", 27),
       std::string("ENOENT Board/LOGS/Callers.Log\0.BAK", 34)},
      {"board\\TE\tXT\\X", "ENOENT board/TE\tXT/X"},
      {"Board\\" + std::string(NAME_MAX + 1, 'x'), "ENAMETOOLONG "},
  };
  for (const Row& row : kRows) EXPECT_EQ(Reached(row.hostPath), row.expected) << row.hostPath;
}

TEST_F(PathWalkTest, FollowsLinksOfThisUserFromTheirOwnDirectory) {
  struct Row {
    const char* hostPath;
    bool follow;
    const char* expected;
  };
  static constexpr Row kRows[] = {
      {"Board\\Linked\\dup.txt", false, "Board/Linked/DUP.TXT"},  // named as the link
      {"Board\\Linked\\dup.txt", true, "Board/TEXT|DUP.TXT"},
      {"Board\\Chain\\X", true, "Board/TEXT|X"},
      {"Board\\Absolute\\X", true, "Board/TEXT|X"},
      {"Board\\Up\\X", true, "Board/TEXT|X"},
      {"Board\\Loop\\X", false, "ELOOP Board/Loop"},
      {"Board\\TEXT\\Log", false, "Board/TEXT/Log"},
      {"Board\\TEXT\\Log", true, "Board/LOGS|Callers.Log"},
      {"Board\\TEXT\\Gone", true, "Board/TEXT|Gone"},  // leads nowhere: the link itself
      {"Board\\Up", true, "Board/TEXT|."},
  };
  for (const Row& row : kRows)
    EXPECT_EQ(Reached(row.hostPath, row.follow), row.expected) << row.hostPath;
}

TEST_F(PathWalkTest, LongPathsWorkUpToTheSystemsLimit) {
  std::string deep = "Board";
  while (deep.size() < 200) deep += "/Directory";
  MakeDirectories(scratch / deep);
  std::string hostPath = deep;
  for (char& ch : hostPath) ch = ch == '/' ? '\\' : static_cast<char>(std::toupper(ch));
  EXPECT_EQ(Reached(hostPath + "\\FILE"), deep + "/FILE");
  std::string tooLong;
  while (tooLong.size() < PATH_MAX) tooLong += "abcdefgh\\";
  EXPECT_EQ(Reached(tooLong), "ENAMETOOLONG ");
}

// Once locked, the text directory is the directory every later walk of the
// same directory text arrives in, whatever is renamed, put in its place or
// made anew on the way to it; any other spelling is walked afresh.
TEST_F(PathWalkTest, TheLockedTextDirectoryIsTheOneEveryLaterWalkReaches) {
  ASSERT_EQ(TryLockDirectoryOf("Board\\TEXT\\MODEM.BBS").ErrorNumber(), 0);
  ASSERT_EQ(std::rename("Board/TEXT", "Board/OLD"), 0);
  ASSERT_EQ(::symlink("LOGS", "Board/TEXT"), 0);
  EXPECT_EQ(Reached("Board\\TEXT\\DOOR.BBS", true), "Board/OLD|DOOR.BBS");
  EXPECT_EQ(Reached("BOARD\\TEXT\\DOOR.BBS", true), "Board/LOGS|DOOR.BBS");
  EXPECT_EQ(Reached(scratch / "Board/TEXT/DOOR.BBS", true), "Board/LOGS|DOOR.BBS");

  // The locked directory removed and another made in its place: nothing
  // is written into that one.
  std::filesystem::remove_all(scratch / "Board/OLD");
  std::filesystem::remove(scratch / "Board/TEXT");
  MakeDirectories(scratch / "Board/TEXT");
  FileHandle file;
  int created = CreateReplacing("Board\\TEXT\\MODEM.BBS", &file).ErrorNumber();
  if (created == 0) created = CommitCreated(file).ErrorNumber();
  EXPECT_EQ(created, 3);
  EXPECT_TRUE(test::Entries(scratch / "Board/TEXT").empty());
}

// In a case lookup, only a name that is not there means "not found": a
// directory that cannot be opened to be read is that error, for an open
// and a change of directory alike.
TEST_F(PathWalkTest, ACaseLookupThatCannotOpenItsDirectoryEndsWithThatError) {
  ASSERT_EQ(::chdir("Board"), 0);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  int highest = ::fcntl(0, F_DUPFD, 0);
  ASSERT_GE(highest, 0);
  ::close(highest);
  rlimit low = saved;
  low.rlim_cur = static_cast<rlim_t>(highest) + 16;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  // One handle left: the walk's own, none for reading its directory.
  std::vector<int> filling;
  for (int fd; (fd = ::dup(0)) >= 0;) filling.push_back(fd);
  ::close(filling.back());
  filling.pop_back();
  FileHandle file;
  int lookedUp = OpenForReading("logs\\Callers.Log", &file).ErrorNumber();
  int changed = ChangeDirectory("logs").ErrorNumber();
  for (int fd : filling) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(lookedUp, 4);
  EXPECT_EQ(changed, 4);
}

}  // namespace
}  // namespace vantor::platform
