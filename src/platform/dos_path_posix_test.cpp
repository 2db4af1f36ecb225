// Drive letters through the Wine prefix's drive table, as a walk of a host
// path meets them.
#include "platform/dos_path_posix.h"

#include <gtest/gtest.h>

#include <string>

#include "dos_board.h"
#include "scratch_directory.h"
#include "walked_path.h"

namespace vantor::platform {
namespace {

using test::MakeDirectories;
using test::ScratchDirectory;
using test::WalkedPath;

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

  std::string Walked(std::string_view hostPath) { return WalkedPath(hostPath, scratch.Path()); }

  ScratchDirectory scratch;
};

TEST_F(DosPathTest, ADriveIsTheRootItsTableEntryLinksTo) {
  struct Row {
    std::string hostPath;
    std::string expected;
  };
  const Row kRows[] = {
      {"C:\\SF\\TEXT\\", "wine/dosdevices/c:/SF/TEXT"},
      {"c:\\sf\\text\\X.BBS", "wine/dosdevices/c:/SF/TEXT/X.BBS"},
      {"C:sf\\text", "wine/dosdevices/c:/SF/TEXT"},  // from the drive's root
      {"C:\\..\\..\\SF", "wine/dosdevices/c:/SF"},   // never above the root
      {"d:\\", "wine/dosdevices/D:/"},               // the table's entry in another case
      {"E:\\SF\\", "ENOENT "},                       // no such drive
      {"1:\\SF\\", "ENOENT 1:/SF"},                  // not a drive letter
  };
  for (const Row& row : kRows) EXPECT_EQ(Walked(row.hostPath), row.expected) << row.hostPath;
}

TEST_F(DosPathTest, NoDriveWithoutADriveTable) {
  ::unsetenv("WINEPREFIX");
  ::setenv("HOME", scratch.Path().c_str(), 1);  // no .wine under it
  EXPECT_EQ(Walked("C:\\SF\\"), "ENOENT ");
  ::setenv("HOME", (scratch / "home").c_str(), 1);
  MakeDirectories(scratch / "home/.wine/dosdevices");
  ::symlink((scratch / "drives/c").c_str(), (scratch / "home/.wine/dosdevices/c:").c_str());
  EXPECT_EQ(Walked("C:\\SF"), "home/.wine/dosdevices/c:/SF");
}

}  // namespace
}  // namespace vantor::platform
