#include "platform/dos_path_posix.h"

#include <gtest/gtest.h>

#include <string>

#include "dos_board.h"
#include "scratch_directory.h"
#include "translated_path.h"

namespace vantor::platform {
namespace {

using test::MakeDirectories;
using test::ScratchDirectory;
using test::TranslatedPath;
using test::WriteWholeFile;

// The path tests' board (tests/dos_board.h), and drives/d/ with
// wine/dosdevices/D: -> drives/d (an upper-case entry).
class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::MakeDosBoard(scratch);
    MakeDirectories(scratch / "drives/d");
    ::symlink((scratch / "drives/d").c_str(), (scratch / "wine/dosdevices/D:").c_str());
  }
  void TearDown() override { test::LeaveDosBoard(); }

  ScratchDirectory scratch;
};

TEST_F(DosPathTest, TranslatesHostPathsToTheFilesOnDisk) {
  const std::string c = scratch / "wine/dosdevices/c:";
  const std::string d = scratch / "wine/dosdevices/D:";
  struct Row {
    std::string hostPath;
    std::string expected;
  };
  const Row kRows[] = {
      {"Board\\LOGS\\Callers.Log", "Board/LOGS/Callers.Log"},
      {"BOARD\\logs\\CALLERS.LOG", "Board/LOGS/Callers.Log"},
      {"board/Logs/callers.log", "Board/LOGS/Callers.Log"},
      {"board\\text\\NEW.BBS", "Board/TEXT/NEW.BBS"},  // a new name as given
      {"board\\MISSING\\File", "Board/MISSING/File"},  // kept as written
      {"board\\text\\dup.txt", "Board/TEXT/DUP.TXT"},  // the first in byte order
      {"Board\\TEXT\\Dup.txt", "Board/TEXT/Dup.txt"},  // an exact name wins
      {"board\\\\logs\\", "Board/LOGS/"},              // doubled and trailing separator
      {"Board\\.\\LOGS\\..\\TEXT", "Board/TEXT"},
      {"Board\\..", "."},
      {"..\\Other", "../Other"},
      {"Board\\..\\..\\Other", "../Other"},
      {"", ""},
      // A byte below 32 is refused, never taken as the end of the path.
      {std::string("Board\\LOGS\\Callers.Log\0.BAK", 27), "<bad name>"},
      {"Board\\LOGS\x1F\\Callers.Log", "<bad name>"},
      {"C:\\SF\n", "<bad name>"},
      {"C:\\SF\\TEXT\\", c + "/SF/TEXT/"},
      {"c:\\sf\\text\\X.BBS", c + "/SF/TEXT/X.BBS"},
      {"C:sf\\text", c + "/SF/TEXT"},  // relative to the drive's root
      {"C:", c},
      {"C:\\..\\..\\SF", c + "/SF"},  // never above the root
      {"d:\\", d + "/"},
      {"E:\\SF\\", "<unmapped>"},
      {"1:\\SF\\", "1:/SF/"},                            // not a drive letter
      {scratch / "BOARD/logs", scratch / "Board/LOGS"},  // a POSIX path
      {"\\..\\" + scratch.Path().string().substr(1), scratch.Path()},
      {scratch / "Back\\Slash/..", scratch / "Back\\Slash/.."},  // an existing POSIX path as is
      {scratch / ("Board\\TEXT\\" + std::string(250, 'N')),      // split although too long as one
       scratch / ("Board/TEXT/" + std::string(250, 'N'))},
  };
  for (const Row& row : kRows)
    EXPECT_EQ(TranslatedPath(row.hostPath), row.expected) << row.hostPath;
}

TEST_F(DosPathTest, NoDriveWithoutADriveTable) {
  ::unsetenv("WINEPREFIX");
  ::setenv("HOME", scratch.Path().c_str(), 1);  // no .wine under it
  EXPECT_EQ(TranslatedPath("C:\\SF\\"), "<unmapped>");
  ::setenv("HOME", (scratch / "home").c_str(), 1);
  MakeDirectories(scratch / "home/.wine/dosdevices");
  ::symlink((scratch / "drives/c").c_str(), (scratch / "home/.wine/dosdevices/c:").c_str());
  EXPECT_EQ(TranslatedPath("C:\\SF"), scratch / "home/.wine/dosdevices/c:/SF");
}

TEST_F(DosPathTest, LongPathsWorkUpToTheSystemsLimit) {
  std::string deep = "Board";
  while (deep.size() < 200) deep += "/Directory";
  MakeDirectories(scratch / deep);
  std::string hostPath = deep;
  for (char& ch : hostPath) ch = ch == '/' ? '\\' : static_cast<char>(std::toupper(ch));
  EXPECT_EQ(TranslatedPath(hostPath + "\\FILE"), deep + "/FILE");

  EXPECT_EQ(TranslatedPath(std::string(NAME_MAX + 1, 'x')), "<too long>");
  std::string tooLong;
  while (tooLong.size() < PATH_MAX) tooLong += "abcdefgh\\";
  EXPECT_EQ(TranslatedPath(tooLong), "<too long>");
}

TEST(MissingEntryError, TellsAMissingFileFromAMissingDirectory) {
  ScratchDirectory scratch;
  MakeDirectories(scratch / "present");
  struct Row {
    std::string path;
    int expected;
  };
  const Row kRows[] = {
      {scratch / "present/file", 2},
      {scratch / "absent/file", 3},
      {scratch / "present/", 2},
      {"file-in-the-current-directory", 2},
  };
  for (const Row& row : kRows) {
    PosixPath path;
    ASSERT_TRUE(path.Append(row.path));
    EXPECT_EQ(MissingEntryError(path), row.expected) << row.path;
  }
}

}  // namespace
}  // namespace vantor::platform
