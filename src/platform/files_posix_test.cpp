// Reading, erasing and changing directories through host paths, and the
// error numbers they end with.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/platform.h"
#include "root_only.h"
#include "scratch_directory.h"

namespace vantor::platform {
namespace {

using test::Entries;
using test::MakeDirectories;
using test::ScratchDirectory;
using test::WriteWholeFile;

// A small board with one log, and a drive table of symbolic links: c: leads to a directory that
// exists, x: to one that doesn't, and q: has no entry. The tests tell a drive that isn't mapped
// from one whose root is gone by the last two.
class HostFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDirectories(scratch / "Board/LOGS");
    MakeDirectories(scratch / "drive_c/SF");
    MakeDirectories(scratch / "wine/dosdevices");
    // Two lines of 8 bytes, 16 in all: the size that the tests of growing and shrinking files
    // count from.
    WriteWholeFile(scratch / "Board/LOGS/Callers.Log", "line 1\r\nline 2\r\n");
    ::symlink((scratch / "drive_c").c_str(), (scratch / "wine/dosdevices/c:").c_str());
    ::symlink((scratch / "nowhere").c_str(), (scratch / "wine/dosdevices/x:").c_str());
    ::setenv("WINEPREFIX", (scratch / "wine").c_str(), 1);
    // Paths such as Board\LOGS are relative, so the process has to stand in the scratch directory
    // before a test names one.
    scratch.Enter();
  }
  // The environment belongs to the whole test process, and the drive table named here goes away
  // with the scratch directory.
  void TearDown() override { ::unsetenv("WINEPREFIX"); }

  ScratchDirectory scratch;
};

TEST_F(HostFilesTest, ReadsAFileWhateverTheCaseOfItsName) {
  FileHandle file;
  ASSERT_EQ(OpenForReading("BOARD\\LOGS\\CALLERS.LOG", &file).ErrorNumber(), 0);
  char buffer[64];
  std::size_t got = 0;
  ASSERT_EQ(ReadBytes(file, buffer, sizeof buffer, &got).ErrorNumber(), 0);
  EXPECT_EQ(std::string(buffer, got), "line 1\r\nline 2\r\n");
  // The first read took all 16 bytes, so the place has reached the size noted at the open. The end
  // is told by 0 bytes without an error.
  ASSERT_EQ(ReadBytes(file, buffer, sizeof buffer, &got).ErrorNumber(), 0);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(CloseReading(file).ErrorNumber(), 0);
}

TEST_F(HostFilesTest, OpeningForReadingFailsWithTheHostsNumbers) {
  struct Row {
    const char* hostPath;
    int expected;
  };
  // A missing last name gives 2, and a missing or unusable directory on the way to it gives 3.
  static constexpr Row kRows[] = {
      {"Board\\LOGS\\Missing.Log", 2},
      {"Board\\NOLOGS\\Callers.Log", 3},
      {"Board\\LOGS\\Callers.Log\\x", 3},  // a file used as a directory
      {"Board\\LOGS", 5},                  // a directory is refused at the open
      {"Q:\\Callers.Log", 3},              // no such drive
      {"X:\\Callers.Log", 3},              // a drive whose root is gone
  };
  for (const Row& row : kRows) {
    FileHandle file;
    EXPECT_EQ(OpenForReading(row.hostPath, &file).ErrorNumber(), row.expected) << row.hostPath;
    // OpenForReading fills in the handle after its last check, so a refused open must leave it
    // closed.
    EXPECT_FALSE(file.IsOpen()) << row.hostPath;
  }
}

// An input is a regular file of any owner or a FIFO of this user: a
// device would be read forever.
TEST_F(HostFilesTest, ReadsOnlyRegularFilesAndOwnFifos) {
  ::symlink("/dev/zero", (scratch / "Board/LOGS/Zero.Log").c_str());
  ::symlink("Callers.Log", (scratch / "Board/LOGS/Own.Log").c_str());
  ::symlink("Nowhere.Log", (scratch / "Board/LOGS/Gone.Log").c_str());
  struct Row {
    const char* hostPath;
    int expected;
  };
  // Links of this user are followed and the target is what gets judged: a device is refused with
  // 5, a regular file opens, and a link that leads to nothing counts as a missing file.
  static constexpr Row kRows[] = {
      {"Board\\LOGS\\Zero.Log", 5},  // a link of this user to a device
      {"/dev/zero", 5},
      {"Board\\LOGS\\Own.Log", 0},
      {"Board\\LOGS\\Gone.Log", 2},
  };
  for (const Row& row : kRows) {
    FileHandle file;
    EXPECT_EQ(OpenForReading(row.hostPath, &file).ErrorNumber(), row.expected) << row.hostPath;
    if (file.IsOpen()) {
      EXPECT_EQ(CloseReading(file).ErrorNumber(), 0);
    }
  }
  // Giving the FIFO to another account takes root. The owner 3000 then differs from the effective
  // user, which is what ReadableInput compares.
  if (!test::RunsAsRoot("another user's FIFO, refused")) return;
  ASSERT_EQ(::mkfifo((scratch / "Board/LOGS/Fifo.Log").c_str(), 0666), 0);
  ASSERT_EQ(::chown((scratch / "Board/LOGS/Fifo.Log").c_str(), 3000, 2000), 0);
  FileHandle file;
  // It would wait for its writer.
  EXPECT_EQ(OpenForReading("Board\\LOGS\\Fifo.Log", &file).ErrorNumber(), 5);
}

// The parts of an input read to its end: how many bytes were read, how many
// passed over as holes, and the content with the holes written out (when
// it is small enough).
struct ReadParts {
  std::uint64_t read = 0;
  std::uint64_t zeros = 0;
  std::string content;
};

// `afterOpen` runs between the open and the first read, because the size that bounds the reading
// is taken at the open. A change made there must not lengthen what is read.
ReadParts ReadAllParts(const std::string& hostPath, const std::function<void()>& afterOpen = {}) {
  ReadParts parts;
  FileHandle file;
  EXPECT_EQ(OpenForReading(hostPath, &file).ErrorNumber(), 0) << hostPath;
  if (afterOpen) afterOpen();
  static char buffer[65536];
  // The bound keeps a reader that never reports the end from hanging the test.
  for (int calls = 0; calls < 100000; ++calls) {
    InputPart part;
    EXPECT_EQ(ReadInputPart(file, buffer, sizeof buffer, &part).ErrorNumber(), 0);
    // A part that is a hole has 0 bytes and some zeros, so the end is told by both being 0, not by
    // the bytes alone.
    if (part.bytes == 0 && part.zeros == 0) break;
    parts.read += part.bytes;
    parts.zeros += part.zeros;
    // The totals already include this part, so one that would take the content to 64 MiB or more
    // is counted but not stored. A hole of 1 GiB read by mistake would thus not fill the memory.
    if (parts.read + parts.zeros < (64u << 20)) {
      parts.content.append(buffer, part.bytes);
      parts.content.append(static_cast<std::size_t>(part.zeros), '\0');
    }
  }
  EXPECT_EQ(CloseReading(file).ErrorNumber(), 0);
  return parts;
}

// A log that its writer goes on appending to, or makes longer with a hole,
// ends where it ended at the open; one cut short ends at its new end.
TEST_F(HostFilesTest, ReadsARegularFileOnlyToItsSizeAtTheOpen) {
  const std::string log = scratch / "Board/LOGS/Callers.Log";
  // In the last case 5 of the 16 bytes remain. The first read gives "line ", and the next asks for
  // the other 11, gets 0 and so ends without an error.
  const struct {
    const char* what;
    std::function<void()> change;
    std::string content;
  } cases[] = {
      {"appended to", [&] { std::ofstream(log, std::ios::app) << "line 3\r\n"; },
       "line 1\r\nline 2\r\n"},
      {"made longer by a hole", [&] { ASSERT_EQ(::truncate(log.c_str(), 1 << 30), 0); },
       "line 1\r\nline 2\r\n"},
      {"cut short", [&] { ASSERT_EQ(::truncate(log.c_str(), 5), 0); }, "line "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWholeFile(log, "line 1\r\nline 2\r\n");
    EXPECT_EQ(ReadAllParts("Board\\LOGS\\Callers.Log", c.change).content, c.content);
    // The change above altered the file, so it is written anew before the same case goes through
    // ReadBytes.
    WriteWholeFile(log, "line 1\r\nline 2\r\n");
    FileHandle file;
    ASSERT_EQ(OpenForReading("Board\\LOGS\\Callers.Log", &file).ErrorNumber(), 0);
    c.change();
    std::string content;
    static char buffer[65536];
    // `got` starts at 1 to enter the loop. The limit of 1024 stops it early if the file made
    // longer were read past its old end.
    for (std::size_t got = 1; got != 0 && content.size() < 1024;) {
      ASSERT_EQ(ReadBytes(file, buffer, sizeof buffer, &got).ErrorNumber(), 0);
      content.append(buffer, got);
    }
    EXPECT_EQ(content, c.content) << "read by ReadBytes";
    EXPECT_EQ(CloseReading(file).ErrorNumber(), 0);
  }
}

// Data between holes: the holes are passed over by their length, and the
// parts hold the file's bytes, the holes' zeros among them.
TEST_F(HostFilesTest, PassesOverTheHolesOfASparseFile) {
  // Short runs of data at 0, 1 MiB and 3 MiB, with the file then stretched to 5 MiB and 3 bytes.
  // It therefore ends in a hole, and at a size that is no multiple of a block.
  const std::string path = scratch / "Board/LOGS/Sparse.Log";
  std::string expected;
  {
    std::ofstream file(path, std::ios::binary);
    // Seeking past the end before a write leaves a gap that reads as zeros; whether it is stored
    // as a hole is up to the file system.
    for (std::uint64_t at : {0u, 1u << 20, 3u << 20}) {
      file.seekp(static_cast<std::streamoff>(at));
      file << "caller " << at << "\r\n";
    }
  }
  ASSERT_EQ(::truncate(path.c_str(), (5 << 20) + 3), 0);
  expected = test::ReadWholeFile(path);
  int probe = ::open(path.c_str(), O_RDONLY);
  // Where holes aren't told, SEEK_HOLE gives the end of the file, 5242883, which is not below
  // 5242880. The count of bytes read is then not checked, since the zeros may rightly be read as
  // data.
  bool holesTold = ::lseek(probe, 0, SEEK_HOLE) < (5 << 20);
  ::close(probe);
  ReadParts parts = ReadAllParts("Board\\LOGS\\Sparse.Log");
  // Compared as a bool, so that a mismatch doesn't print two strings of 5 MiB.
  EXPECT_TRUE(parts.content == expected);
  EXPECT_EQ(parts.read + parts.zeros, expected.size());
  if (holesTold) {
    // With blocks of 4096 bytes the three runs take about 12 KiB, far below the limit; reading the
    // first gap alone would nearly reach it.
    EXPECT_LT(parts.read, 1u << 20) << "the holes were read";
  }
}

TEST_F(HostFilesTest, TriesTheLockOnceAndTellsWhoHoldsIt) {
  MakeDirectories(scratch / "Board/TEXT");
  int other = ::open((scratch / "Board/TEXT").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(other, 0);
  // flock ties a lock to the open file and not to the process, so the descriptor that
  // TryLockDirectoryOf opens for itself conflicts with this one.
  ASSERT_EQ(::flock(other, LOCK_EX), 0);  // another open file: as another process
  OperationResult held = TryLockDirectoryOf("board\\text\\MODEM.BBS");
  EXPECT_EQ(held.code, ErrorCode::kLockViolation);
  EXPECT_EQ(held.path.View(), scratch / "Board/TEXT") << "the directory is the entry locked";
  // The create reports a missing directory.
  EXPECT_EQ(TryLockDirectoryOf("Board\\NOTEXT\\MODEM.BBS").ErrorNumber(), 0);
  // The length 21 is given so that the string keeps its NUL and what follows it. The other
  // descriptor still holds TEXT, so 0 here means that the walk found no such entry and no lock was
  // tried.
  EXPECT_EQ(TryLockDirectoryOf(std::string("Board\\TEXT\\M\0ODEM.BBS", 21)).ErrorNumber(), 0);
  ::close(other);
  // Closing the other descriptor let its lock go, so this try takes it and keeps it for the rest
  // of the process.
  EXPECT_EQ(TryLockDirectoryOf("Board\\TEXT\\MODEM.BBS").ErrorNumber(), 0);
  // Another entry of the same directory: TryLock knows it by device and inode and doesn't lock
  // again, which a new descriptor would be refused.
  EXPECT_EQ(TryLockDirectoryOf("BOARD\\TEXT\\DOOR.BBS").ErrorNumber(), 0);  // held already
  if (test::RunsAsRoot("a link of another account to the directory, refused")) {
    ::symlink("TEXT", (scratch / "Board/Foreign").c_str());
    ASSERT_EQ(::lchown((scratch / "Board/Foreign").c_str(), 3000, 2000), 0);
    // The link leads to the directory locked above, yet the answer is 5: the path is walked before
    // any held lock is looked at.
    EXPECT_EQ(TryLockDirectoryOf("Board\\Foreign\\MODEM.BBS").ErrorNumber(), 5);
  }
}

TEST_F(HostFilesTest, ErasesWhateverTheCaseAndReportsWhatIsMissing) {
  WriteWholeFile(scratch / "Board/NONE.BBS", "");
  EXPECT_EQ(EraseFile("board\\none.bbs").ErrorNumber(), 0);
  // NONE.BBS is gone and nothing else was touched.
  EXPECT_EQ(Entries(scratch / "Board"), (std::set<std::string>{"LOGS"}));
  struct Row {
    const char* hostPath;
    int expected;
  };
  // The first row erases the file that was just removed, so its directory exists and the number is
  // 2; without the directory TEXT it is 3.
  static constexpr Row kRows[] = {
      {"Board\\NONE.BBS", 2},
      {"Board\\TEXT\\NONE.BBS", 3},
      {"Board\\LOGS", 5},
      {"Q:\\NONE.BBS", 3},
  };
  for (const Row& row : kRows)
    EXPECT_EQ(EraseFile(row.hostPath).ErrorNumber(), row.expected) << row.hostPath;
}

TEST_F(HostFilesTest, ChangesDirectoryAndDrive) {
  DirectoryHandle start = kNoDirectory;
  ASSERT_EQ(HoldCurrentDirectory(&start).ErrorNumber(), 0);
  EXPECT_EQ(ChangeDirectory("board\\logs\\").ErrorNumber(), 0);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(scratch / "Board/LOGS"));
  // Renames the directory above the one the process stands in, so the way back can't depend on the
  // path it came by.
  ASSERT_EQ(std::rename((scratch / "Board").c_str(), (scratch / "Moved").c_str()), 0);
  EXPECT_EQ(ReturnToDirectory(start).ErrorNumber(), 0);  // the very directory, under its new name
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(scratch.Path()));
  // The old name is needed again by the link and the paths below.
  ASSERT_EQ(std::rename((scratch / "Moved").c_str(), (scratch / "Board").c_str()), 0);
  ::symlink("Board/LOGS", (scratch / "Own").c_str());
  // A link of this user, at the end of the path.
  EXPECT_EQ(ChangeDirectory("own").ErrorNumber(), 0);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(scratch / "Board/LOGS"));
  EXPECT_EQ(ChangeToDrive('C').ErrorNumber(), 0);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(scratch / "drive_c"));
  EXPECT_EQ(ChangeDirectory("c:\\sf").ErrorNumber(), 0);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(scratch / "drive_c/SF"));

  struct Row {
    std::string hostPath;
    int expected;
    std::string reason;
  };
  // The last name is itself a directory to enter, so a missing one gives 3 here and not the 2 of a
  // missing file. An unmapped drive gives 15, and its words name both places where a mapping was
  // looked for.
  const Row kRows[] = {
      {"Q:\\SF", 15,
       "drive Q: is mapped neither by VANTOR_DRIVES nor by the drive table " +
           scratch / "wine/dosdevices"},
      {"X:\\", 3, "No such file or directory"},  // the drive's root is gone
      {"C:\\NOSUCH", 3, "No such file or directory"},
      {scratch / "Board/LOGS/Callers.Log", 3, "Not a directory"},
      {scratch / "Board/LOGS/Callers.Log/x", 3, "Not a directory"},
      {scratch / "Board/TE\tXT", 3, "No such file or directory"},
  };
  for (const Row& row : kRows) {
    OperationResult changed = ChangeDirectory(row.hostPath);
    EXPECT_EQ(changed.ErrorNumber(), row.expected) << row.hostPath;
    EXPECT_EQ(changed.Words(), row.reason) << row.hostPath;
  }
  EXPECT_EQ(ChangeToDrive('q').ErrorNumber(), 15);
  // The same missing root gave 3 when it was reached through the path X:\, but a change of drive
  // reports 15 and names the table's entry.
  OperationResult gone = ChangeToDrive('X');
  EXPECT_EQ(gone.ErrorNumber(), 15);
  EXPECT_EQ(gone.Words(),
            "the drive table's entry " + scratch / "wine/dosdevices/x:" + " leads to no directory");
  // None of the failed changes moved the process: it still stands where the last good one left it.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(scratch / "drive_c/SF"));
}

TEST(EnvironmentValue, IsEmptyWhenNotSet) {
  ::setenv("VANTOR_TEST_VALUE", "C:\\SF\\", 1);
  EXPECT_EQ(EnvironmentValue("VANTOR_TEST_VALUE"), "C:\\SF\\");
  ::unsetenv("VANTOR_TEST_VALUE");
  // A variable that isn't set gives an empty value, not a failure, so a caller can't tell it from
  // one set to nothing.
  EXPECT_EQ(EnvironmentValue("VANTOR_TEST_VALUE"), "");
}

}  // namespace
}  // namespace vantor::platform
