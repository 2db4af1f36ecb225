// The drive map of VANTOR_DRIVES, for boards under DOSBox or dosemu: its
// form, and drive letters resolved through it before the Wine prefix.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dos_path_posix.h"
#include "platform/platform.h"
#include "scratch_directory.h"
#include "walked_path.h"

namespace vantor::platform {
namespace {

using test::MakeDirectories;
using test::ScratchDirectory;
using test::WalkedPath;
using test::WriteWholeFile;

// The map as "c=ROOT d=ROOT" for the letters it names, "<malformed>" when
// it is refused.
std::string Parsed(std::string_view text) {
  DriveMap map;
  if (!ParseDriveMap(text, &map)) return "<malformed>";
  std::string shown;
  for (int i = 0; i < 26; ++i) {
    if (map.roots[i].empty()) continue;
    if (!shown.empty()) shown += ' ';
    shown += static_cast<char>('a' + i);
    shown += '=';
    shown += map.roots[i];
  }
  return shown;
}

TEST(DriveMap, ParsesLettersAndAbsoluteRoots) {
  struct Row {
    std::string text;
    std::string expected;
  };
  const Row kRows[] = {
      {"", ""},
      {"C=/srv/board/c", "c=/srv/board/c"},
      {"C=/srv/board/c;D=/srv/cdrom", "c=/srv/board/c d=/srv/cdrom"},
      {"d=/mnt/cd;c=/", "c=/ d=/mnt/cd"},             // either case, any order
      {";C=/srv/c;;D=/srv/d;", "c=/srv/c d=/srv/d"},  // empty entries passed over
      {"C=/srv/a:b=c/ d", "c=/srv/a:b=c/ d"},         // ':', '=' and blanks in a root
      {"Z=/srv/z/", "z=/srv/z/"},                     // a final slash kept
      {"C", "<malformed>"},                           // no "="
      {"C=", "<malformed>"},                          // no root
      {"C:/srv/c", "<malformed>"},                    // ":" for "="
      {"C=srv/c", "<malformed>"},                     // a relative root
      {"C=./c", "<malformed>"},
      {"C=\\srv\\c", "<malformed>"},  // a DOS path is no root
      {"CD=/srv/c", "<malformed>"},   // two letters
      {"1=/srv/c", "<malformed>"},    // not a letter
      {" C=/srv/c", "<malformed>"},   // nothing is trimmed
      {"=/srv/c", "<malformed>"},
      {"C=/srv/c;c=/srv/other", "<malformed>"},             // a letter given twice
      {"C=/srv/c;D", "<malformed>"},                        // one bad entry spoils all
      {"C=/" + std::string(PATH_MAX, 'x'), "<malformed>"},  // longer than a path
  };
  for (const Row& row : kRows) EXPECT_EQ(Parsed(row.text), row.expected) << row.text;
}

// A malformed map names its first entry refused, and why.
TEST(DriveMap, AMalformedMapNamesItsFirstEntryRefused) {
  const std::string kLong = "C=/" + std::string(PATH_MAX, 'x');
  struct Row {
    std::string text;
    std::string entry, reason;
  };
  const Row kRows[] = {
      {"C=/srv/c;;D=/srv/d", "", ""},
      {"C=/srv/c;D:/srv/d;E", "D:/srv/d", "is not LETTER=DIRECTORY"},
      {";C=", "C=", "is not LETTER=DIRECTORY"},
      {"C=/srv/c;D=srv/d", "D=srv/d", "names a relative directory, not an absolute one"},
      {"C=/srv/\x1b[2J", "C=/srv/\x1b[2J", "holds a control character"},
      {kLong, kLong, "names a directory longer than a path may be"},
      {"c=/srv/c;C=/srv/other", "C=/srv/other", "gives its drive letter a second time"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.text.substr(0, 40));
    DriveMap map;
    DriveMapFault fault{"stale", "stale"};
    EXPECT_EQ(ParseDriveMap(row.text, &map, &fault), row.entry.empty());
    EXPECT_EQ(fault.entry, row.entry);
    EXPECT_EQ(fault.reason, row.reason);
  }
}

// A board under DOSBox: C: and E: in the map, D: only in the Wine prefix,
// which also has a C: of its own that the map hides.
class DriveMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDirectories(scratch / "dosbox/c/SF/TEXT");
    MakeDirectories(scratch / "wine/dosdevices");
    MakeDirectories(scratch / "wine-c/SF");
    MakeDirectories(scratch / "wine-d/SF");
    WriteWholeFile(scratch / "dosbox/c/SF/SFNODE.DAT", "");
    ::symlink((scratch / "wine-c").c_str(), (scratch / "wine/dosdevices/c:").c_str());
    ::symlink((scratch / "wine-d").c_str(), (scratch / "wine/dosdevices/d:").c_str());
    ::setenv("WINEPREFIX", (scratch / "wine").c_str(), 1);
    scratch.Enter();
  }
  void TearDown() override {
    ::unsetenv("WINEPREFIX");
    ::unsetenv("VANTOR_DRIVES");
  }

  ScratchDirectory scratch;
};

TEST_F(DriveMapTest, MapComesBeforeTheWinePrefix) {
  std::string drives = "c=" + scratch / "dosbox/c" + ";E=" + scratch / "missing";
  ::setenv("VANTOR_DRIVES", drives.c_str(), 1);
  EXPECT_TRUE(DriveMapWellFormed(nullptr));
  struct Row {
    std::string hostPath;
    std::string expected;
  };
  const Row kRows[] = {
      {"C:\\SF\\SFNODE.DAT", "dosbox/c/SF/SFNODE.DAT"},
      {"c:\\sf\\text\\MODEM.BBS", "dosbox/c/SF/TEXT/MODEM.BBS"},  // letter case of the names
      {"C:SF\\TEXT\\", "dosbox/c/SF/TEXT"},
      {"C:\\..\\..\\SF", "dosbox/c/SF"},    // never above the mapped root
      {"D:\\SF", "wine/dosdevices/d:/SF"},  // not in the map: the Wine prefix
      {"E:\\SF", "ENOENT missing"},         // mapped, though not there
      {"F:\\SF", "ENOENT "},
  };
  for (const Row& row : kRows)
    EXPECT_EQ(WalkedPath(row.hostPath, scratch.Path()), row.expected) << row.hostPath;

  EXPECT_EQ(ChangeToDrive('c').ErrorNumber(), 0);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(scratch / "dosbox/c"));
  EXPECT_EQ(ChangeDirectory("C:\\SF\\TEXT").ErrorNumber(), 0);
  EXPECT_EQ(ChangeToDrive('E').ErrorNumber(), 15);  // a mapped root that is not there is no drive
  EXPECT_EQ(ChangeDirectory("E:\\SF").ErrorNumber(), 3);
}

TEST_F(DriveMapTest, MalformedMapMapsNoDrive) {
  ::setenv("VANTOR_DRIVES", ("C=" + scratch / "dosbox/c" + ";D=relative").c_str(), 1);
  EXPECT_FALSE(DriveMapWellFormed(nullptr));
  EXPECT_EQ(WalkedPath("C:\\SF", scratch.Path()), "ENOENT ");
  EXPECT_EQ(WalkedPath("D:\\SF", scratch.Path()), "ENOENT ");  // not even the Wine prefix's
  EXPECT_EQ(ChangeToDrive('C').ErrorNumber(), 15);

  ::setenv("VANTOR_DRIVES", "", 1);  // set to nothing: no map, no fault
  EXPECT_TRUE(DriveMapWellFormed(nullptr));
  EXPECT_EQ(WalkedPath("C:\\SF", scratch.Path()), "wine/dosdevices/c:/SF");
}

}  // namespace
}  // namespace vantor::platform
