// A board under DOSBox or dosemu: its drive letters given in VANTOR_DRIVES,
// as build/vantor meets them from an operator's shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"

namespace vantor::test {
namespace {

const std::string kBullet = "\xE2\x96\xA0";

struct DriveMapRun {
  const char* name;
  std::string drives;  // "@" stands for the board's scratch directory
  int exitCode;
  std::string row1;  // the first screen row; empty for a full run's banner
};

// Each case runs on a fresh board whose node record holds DOS paths, so the program can reach the
// log and the text directory only through a working map.
TEST(DriveMapRun, MapServesTheBoardAndAMalformedOneEndsTheRunBeforeTheBanner) {
  const std::string notValid = " " + kBullet + " Sorry... VANTOR_DRIVES Is Not Valid";
  const DriveMapRun cases[] = {
      {"map", "C=@/dosbox/c", 0, ""},
      {"map and more", ";d=/nowhere;C=@/dosbox/c;", 0, ""},
      {"relative root", "C=dosbox/c", 1, notValid},
      {"no equals sign", "C:@/dosbox/c", 1, notValid},
      {"letter twice", "C=@/dosbox/c;c=@/dosbox/c", 1, notValid},
  };
  for (const DriveMapRun& c : cases) {
    SCOPED_TRACE(c.name);
    std::string directory = MakeScratchDirectory("drive-map");
    std::filesystem::create_directories(directory + "/dosbox/c/SF/LOGS");
    std::filesystem::create_directories(directory + "/dosbox/c/SF/TEXT");
    std::filesystem::create_directories(directory + "/start");
    WriteWholeFile(directory + "/dosbox/c/SF/SFNODE.DAT",
                   NodeRecord("C:\\SF\\LOGS\\", "C:\\SF\\TEXT\\"));
    WriteWholeFile(directory + "/dosbox/c/SF/LOGS/CALLERS.LOG", "Executed Door K\r\n");
    // One bulletin has a name and the other three are NONE, so MODEM.BBS alone serves as the sign
    // of a full run.
    WriteWholeFile(directory + "/start/VANTOR.CFG", "Y\r\nMODEM\r\nNONE\r\nNONE\r\nNONE\r\n");
    std::string drives = c.drives;
    // The search starts from the front each time, which handles both "@" of the "letter twice"
    // case but ends only if the directory's path holds no "@" itself.
    for (std::size_t at = drives.find('@'); at != std::string::npos; at = drives.find('@'))
      drives.replace(at, 1, directory);

    ChildRun run;
    run.directory = directory + "/start";
    run.environment = {{"PATH", "/usr/bin:/bin"},
                       {"HOME", directory},  // no Wine prefix under it
                       {"SFPATH", "C:\\SF"},
                       {"VANTOR_DRIVES", drives}};
    ChildResult result = RunVantor(run);
    EXPECT_EQ(result.exitCode, c.exitCode);
    std::vector<std::string> rows = DumpRows(result.output);
    ASSERT_FALSE(rows.empty());
    bool written = FileExists(directory + "/dosbox/c/SF/TEXT/MODEM.BBS");
    if (c.exitCode == 0) {
      EXPECT_TRUE(written);
      EXPECT_NE(rows[0], notValid);
    } else {
      // Comparing the whole list of rows shows that the message is the only thing printed, with no
      // banner before or after it.
      EXPECT_EQ(rows, std::vector<std::string>{c.row1});
      EXPECT_FALSE(written);
    }
  }
}

}  // namespace
}  // namespace vantor::test
