// Whole runs of build/vantor that write bulletins into a host's text
// directory: the eight files of a normal run, the combined bulletin of
// append mode, and a run that cannot write them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "board_world.h"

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

// Every count 0: the callers log is empty.
Board EmptyLogBoard(const std::string& name, const std::string& textDirectory = "TEXT\\") {
  BoardSetup setup;
  setup.textDirectory = textDirectory;
  setup.log = "";
  return MakeBoard(name, setup);
}

ChildResult RunBoard(const Board& board, const std::vector<std::string>& arguments) {
  return RunVantor(test::RunOn(board, arguments));
}

TEST(BulletinRun, NormalRunWritesTheEightBulletins) {
  Board board = EmptyLogBoard("eight");
  ChildResult result = RunBoard(board, {});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(SizesIn(board.text), (FileSizes{{"MODEM.BBS", 1709},
                                            {"MODEM.CLR", 2518},
                                            {"GENERAL.BBS", 1709},
                                            {"GENERAL.CLR", 2392},
                                            {"MESSAGE.BBS", 1223},
                                            {"MESSAGE.CLR", 1629},
                                            {"DOOR.BBS", 1547},
                                            {"DOOR.CLR", 2373}}));
}

TEST(BulletinRun, AppendRunLeavesOnlyTheCombinedBulletin) {
  Board board = EmptyLogBoard("append");
  ChildResult result = RunBoard(board, {"/A", "Bullet1"});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(SizesIn(board.text), (FileSizes{{"Bullet1.BBS", 6188}, {"Bullet1.CLR", 8912}}));
}

TEST(BulletinRun, MissingTextDirectoryEndsWith3AndWritesNothing) {
  Board board = EmptyLogBoard("no-text", "NOTEXT\\");
  ChildResult result = RunBoard(board, {});
  EXPECT_EQ(result.exitCode, 3);
  std::vector<std::string> rows = DumpRows(result.output);
  ASSERT_GE(rows.size(), 9u);
  EXPECT_NE(rows[8].find("Runtime error 003 at 3200:0010."), std::string::npos) << rows[8];
  EXPECT_TRUE(SizesIn(board.text).empty());
  EXPECT_FALSE(std::filesystem::exists(board.root + "/NOTEXT"));
}

}  // namespace
}  // namespace vantor::test
