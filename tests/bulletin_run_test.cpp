// Whole runs of build/vantor that write bulletins into a host's text
// directory: the eight files of a normal run, the combined bulletin of
// append mode, and a run that cannot write them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "child_process.h"

namespace vantor::test {
namespace {

// Sizes of the files when every count is 0, by name.
using FileSizes = std::map<std::string, std::uintmax_t>;

FileSizes SizesIn(const std::string& directory) {
  FileSizes sizes;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    sizes[entry.path().filename().string()] = entry.is_regular_file() ? entry.file_size() : 0;
  }
  return sizes;
}

// A host as a board leaves it: SFNODE.DAT in host/, the callers log in
// LOGS/ and the bulletins in the text directory the record names, both
// relative to the start directory.
struct Board {
  std::string directory;
  std::string text;  // the text directory as a POSIX path
};

Board MakeBoard(const std::string& name, const std::string& textDirectory = "TEXT\\") {
  Board board{MakeScratchDirectory(name), ""};
  board.text = board.directory + "/TEXT";
  std::filesystem::create_directories(board.directory + "/host");
  std::filesystem::create_directories(board.directory + "/LOGS");
  std::filesystem::create_directories(board.text);
  WriteWholeFile(board.directory + "/host/SFNODE.DAT", NodeRecord("LOGS\\", textDirectory));
  WriteWholeFile(board.directory + "/LOGS/Callers.Log", "");
  WriteWholeFile(board.directory + "/VANTOR.CFG", "Y\r\nMODEM\r\nGENERAL\r\nMESSAGE\r\nDOOR\r\n");
  return board;
}

ChildResult RunOn(const Board& board, const std::vector<std::string>& arguments) {
  ChildRun run;
  run.arguments = arguments;
  run.directory = board.directory;
  run.environment = {{"PATH", "/usr/bin:/bin"}, {"SFPATH", "host"}};
  return RunVantor(run);
}

TEST(BulletinRun, NormalRunWritesTheEightBulletins) {
  Board board = MakeBoard("eight");
  ChildResult result = RunOn(board, {});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(SizesIn(board.text), (FileSizes{{"MODEM.BBS", 1699},
                                            {"MODEM.CLR", 2508},
                                            {"GENERAL.BBS", 1699},
                                            {"GENERAL.CLR", 2382},
                                            {"MESSAGE.BBS", 1213},
                                            {"MESSAGE.CLR", 1619},
                                            {"DOOR.BBS", 1537},
                                            {"DOOR.CLR", 2363}}));
}

TEST(BulletinRun, AppendRunLeavesOnlyTheCombinedBulletin) {
  Board board = MakeBoard("append");
  ChildResult result = RunOn(board, {"/A", "Bullet1"});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(SizesIn(board.text), (FileSizes{{"Bullet1.BBS", 6148}, {"Bullet1.CLR", 8872}}));
}

TEST(BulletinRun, MissingTextDirectoryEndsWith3AndWritesNothing) {
  Board board = MakeBoard("no-text", "NOTEXT\\");
  ChildResult result = RunOn(board, {});
  EXPECT_EQ(result.exitCode, 3);
  std::vector<std::string> rows = DumpRows(result.output);
  ASSERT_GE(rows.size(), 9u);
  EXPECT_NE(rows[8].find("Runtime error 003 at 3200:0010."), std::string::npos) << rows[8];
  EXPECT_TRUE(SizesIn(board.text).empty());
  EXPECT_FALSE(std::filesystem::exists(board.directory + "/NOTEXT"));
}

}  // namespace
}  // namespace vantor::test
