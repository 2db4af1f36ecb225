// The sample-board maker, and build/vantor run on the board it makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "child_process.h"

namespace vantor::test {
namespace {

const std::string kMaker = std::string(VANTOR_BINARY_DIR) + "/vantor-sample-board";

// ASSERT_EQ returns only from this helper, so a test goes on after a failed command. The shell
// splits the options at blanks, while the quoted directory stays one word.
void MakeBoard(const std::string& directory, const std::string& options) {
  std::string command = kMaker + " --out '" + directory + "' " + options;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::string LogOf(const std::string& directory) {
  return ReadWholeFile(directory + "/board/LOGS/CALLERS.LOG");
}

TEST(SampleBoard, WritesTheHostFilesAsAHostLeavesThem) {
  std::string directory = MakeScratchDirectory("board");
  MakeBoard(directory, "--lines 3000 --seed 7");

  std::string log = LogOf(directory);
  std::size_t lines = 0, longest = 0, start = 0;
  // `start` moves past each CR LF: for "ab\r\ncd\r\n" it goes 0, 4, 8. It reaches the log's size
  // only when nothing follows the last line end.
  for (std::size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::string line = log.substr(start, end - start);
    EXPECT_EQ(line.find_first_of("\r\n\x1a"), std::string::npos) << line;
    longest = std::max(longest, line.size());
    ++lines;
  }
  EXPECT_EQ(start, log.size());  // every line ends with CR LF
  EXPECT_EQ(lines, 3000u);
  EXPECT_LT(longest, 80u);

  std::string node = ReadWholeFile(directory + "/board/SFNODE.DAT");
  ASSERT_GE(node.size(), 512u);
  // A length byte and its text: 0x0B is 11, the characters of board\LOGS\, which makes 12 bytes.
  // The literal is split because the b of board is a hex digit and would otherwise join the \x
  // escape.
  EXPECT_EQ(node.substr(18, 12),
            "\x0B"
            "board\\LOGS\\");
  EXPECT_EQ(node.substr(47, 12),
            "\x0B"
            "board\\TEXT\\");
  EXPECT_EQ(ReadWholeFile(directory + "/VANTOR.CFG"),
            "Y\r\nMODEM\r\nGENERAL\r\nMESSAGE\r\nDOORS\r\n");
  EXPECT_TRUE(FileExists(directory + "/board/TEXT"));
}

TEST(SampleBoard, TheSameSeedGivesTheSameBytes) {
  std::string first = MakeScratchDirectory("seed-a");
  std::string second = MakeScratchDirectory("seed-b");
  std::string third = MakeScratchDirectory("seed-c");
  MakeBoard(first, "--days 2 --seed 42");
  MakeBoard(second, "--days 2 --seed 42");
  // A maker that ignored its seed would pass the equality check but not the comparison with this
  // third board.
  MakeBoard(third, "--days 2 --seed 43");
  EXPECT_EQ(LogOf(first), LogOf(second));
  EXPECT_NE(LogOf(first), LogOf(third));
}

TEST(SampleBoard, VantorScansTheBoardThroughSfPath) {
  std::string directory = MakeScratchDirectory("scan");
  MakeBoard(directory, "--lines 500");
  ChildRun run;
  run.directory = directory;
  run.environment = {{"PATH", "/usr/bin:/bin"}, {"SFPATH", "board"}};
  ChildResult result = RunVantor(run);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  std::vector<std::string> rows = DumpRows(result.output);
  ASSERT_GE(rows.size(), 8u);
  EXPECT_EQ(rows[6], " \xE2\x96\xA0 Please Hold... Scanning Line Number: 500");
  EXPECT_EQ(rows[7], " \xE2\x96\xA0 There Were 42000 Calculations Made!");
}

}  // namespace
}  // namespace vantor::test
