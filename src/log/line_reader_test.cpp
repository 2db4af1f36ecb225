/*
 * Feeds small logs to the line reader in blocks of several sizes and compares the lines that come
 * out. ReadAllLines plays the part of the scan: it makes a block, takes lines until NextLine
 * returns false, goes on to the next block and asks FinishLines for the rest. Since the result
 * must not depend on where blocks are cut, one table of cases serves all sizes, with and without
 * marks.
 */
#include "log/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/keyword_finder.h"

namespace vantor {
namespace {

using namespace std::string_literals;

// All lines of `log`, fed to the reader in blocks of `blockSize` bytes,
// with or without the blocks' marks.
std::vector<std::string> ReadAllLines(const std::string& log, std::size_t blockSize,
                                      bool marked = false) {
  static BlockMarks marks;
  // Holds copies, because a view from NextLine points into the block or the reader, and both are
  // reused.
  std::vector<std::string> lines;
  LineReader reader;
  std::string_view line;
  std::string copy;
  for (std::size_t at = 0; at < log.size() && !reader.ended; at += blockSize) {
    std::size_t count = std::min(blockSize, log.size() - at);
    // The slack is filled with CRs on purpose: a search that took a byte past the block's end for
    // part of it would report a line end that the log does not have.
    copy = log.substr(at, count) + std::string(kMarkingSlack, '\r');
    LineBlock block = MakeLineBlock(copy.data(), count);
    if (marked) {
      // Marks only up to block.end, which lies before count when the block holds a Ctrl-Z.
      MarkBlock(block.start, static_cast<std::size_t>(block.end - block.start), marks);
      block.marks = &marks;
    }
    while (NextLine(reader, block, &line)) lines.emplace_back(line);
  }
  // Adds the line still gathered in the reader, as with "last" in "a\r\nlast"; after a Ctrl-Z it
  // adds nothing.
  if (FinishLines(reader, &line)) lines.emplace_back(line);
  return lines;
}

const std::string k79(79, 'x');
const std::string k100(100, 'y');

struct LineCase {
  const char* name;
  std::string log;
  std::vector<std::string> lines;
};

const LineCase kLineCases[] = {
    {"empty file", "", {}},
    {"CR LF lines", "a\r\nb\r\n", {"a", "b"}},
    {"CR alone ends a line", "a\rb\r", {"a", "b"}},
    {"last line without end", "a\r\nlast", {"a", "last"}},
    {"lone LF is a byte of the line", "a\nb\r\nc", {"a\nb", "c"}},
    {"LF-only log is one line", "a\nb\nc\n", {"a\nb\nc\n"}},
    {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
    {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
    {"second LF starts a line", "a\r\n\nb", {"a", "\nb"}},
    {"Ctrl-Z after a line end",
     "a\r\n\x1a"
     "b\r\n",
     {"a"}},
    {"Ctrl-Z inside a line",
     "a\r\nbc\x1a"
     "d\r\ne",
     {"a", "bc"}},
    {"Ctrl-Z first",
     "\x1a"
     "abc\r\n",
     {}},
    {"Ctrl-Z after CR",
     "a\r\x1a"
     "b",
     {"a"}},
    {"79 bytes kept", k79 + "\r\n", {k79}},
    {"longer line cut at 79", k100 + "\r\nz", {std::string(79, 'y'), "z"}},
    {"long line before Ctrl-Z", k100 + "\x1a", {std::string(79, 'y')}},
    {"byte 0 is kept by the reader", "a\0b\r\n"s, {"a\0b"s}},
    {"high bytes pass", "\xFE\xB3\r\n", {"\xFE\xB3"}},
};

TEST(LineReader, FollowsTheLogLineRulesWhateverTheBlockSize) {
  for (const LineCase& c : kLineCases) {
    // Blocks of 1 part every CR from its LF, blocks of 64 cut the 79-byte and 100-byte lines in
    // two, and 4096 holds each log whole.
    for (std::size_t blockSize : {1u, 2u, 3u, 5u, 64u, 4096u}) {
      EXPECT_EQ(ReadAllLines(c.log, blockSize), c.lines) << c.name << ", blocks of " << blockSize;
      EXPECT_EQ(ReadAllLines(c.log, blockSize, true), c.lines)
          << c.name << ", marked blocks of " << blockSize;
    }
  }
}

TEST(LineReader, GivesNothingAfterTheLogHasEnded) {
  std::string log =
      "a\x1a"
      "b\r\n";
  LineReader reader;
  LineBlock block = MakeLineBlock(log.data(), log.size());
  std::string_view line;
  ASSERT_TRUE(NextLine(reader, block, &line));
  EXPECT_EQ(line, "a");
  EXPECT_FALSE(NextLine(reader, block, &line));
  EXPECT_TRUE(reader.ended);
  // The end is remembered in the reader, not in the block, so even a fresh block with a complete
  // line gives nothing.
  LineBlock more = MakeLineBlock("c\r\n", 3);
  EXPECT_FALSE(NextLine(reader, more, &line));
  EXPECT_FALSE(FinishLines(reader, &line));
}

}  // namespace
}  // namespace vantor
