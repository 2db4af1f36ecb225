#include "log/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/keyword_finder.h"

namespace vantor {
namespace {

using namespace std::string_literals;

// How the lines of a block are taken: by NextLine from plain or marked
// blocks, or from marked blocks by TakeMarkedLines with NextLine for the rest.
enum class Way { kPlain, kMarked, kTaken };

// All lines of `log`, fed to the reader in blocks of `blockSize` bytes.
std::vector<std::string> ReadAllLines(const std::string& log, std::size_t blockSize,
                                      Way way = Way::kPlain) {
  bool marked = way != Way::kPlain;
  static BlockMarks marks;
  std::vector<std::string> lines;
  LineReader reader;
  std::string_view line;
  std::string copy;
  for (std::size_t at = 0; at < log.size() && !reader.ended; at += blockSize) {
    std::size_t count = std::min(blockSize, log.size() - at);
    copy = log.substr(at, count) + std::string(kMarkingSlack, '\r');
    LineBlock block = MakeLineBlock(copy.data(), count);
    if (marked) {
      MarkBlock(block.start, static_cast<std::size_t>(block.end - block.start), marks);
      block.marks = &marks;
    }
    for (;;) {
      if (way == Way::kTaken) {
        // The lines taken at once are those NextLine gives one by one, and
        // the long ones among them are handed out whole.
        LineReader alone = reader;
        LineBlock aloneBlock = block;
        std::vector<std::pair<std::size_t, std::size_t>> longLines;
        MarkedLines taken = TakeMarkedLines(
            reader, block, kRetainedLineLength,
            [&](std::size_t start, std::size_t length) { longLines.emplace_back(start, length); });
        std::size_t longSeen = 0;
        for (std::size_t i = 0; i < taken.count; ++i) {
          EXPECT_TRUE(NextLine(alone, aloneBlock, &line));
          std::size_t start = static_cast<std::size_t>(line.data() - block.start);
          if (i == 0) {
            EXPECT_EQ(start, taken.from);
          }
          if (line.size() == kRetainedLineLength && longSeen < longLines.size() &&
              longLines[longSeen].first == start) {
            EXPECT_GE(longLines[longSeen].second, kRetainedLineLength);
            ++longSeen;
          } else {
            EXPECT_LT(line.size(), kRetainedLineLength);
          }
          lines.emplace_back(line);
        }
        EXPECT_EQ(longSeen, longLines.size());
        EXPECT_EQ(aloneBlock.next, block.next);
        if (taken.count != 0) {
          EXPECT_EQ(block.start[taken.to - 1], '\r');
        }
      }
      if (!NextLine(reader, block, &line)) break;
      lines.emplace_back(line);
    }
  }
  if (FinishLines(reader, &line)) lines.emplace_back(line);
  return lines;
}

const std::string k79(79, 'x');
const std::string k100(100, 'y');

// Lines of 0 to 149 bytes ending in CR, CR LF or CR LF LF, over many words
// of the marks.
struct ManyLines {
  std::string log;
  std::vector<std::string> lines;
};
ManyLines MakeManyLines() {
  ManyLines many;
  for (int i = 0; i < 300; ++i) {
    std::string text(static_cast<std::size_t>(i * 37 % 150), static_cast<char>('a' + i % 26));
    // After a CR LF, a second LF begins the next line.
    if (i % 7 == 3 && (i - 1) % 3 != 0) text.insert(0, "\n");
    many.lines.push_back(text.substr(0, 79));
    many.log += text + (i % 3 == 0 ? "\r" : "\r\n");
  }
  return many;
}
const ManyLines kManyLines = MakeManyLines();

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
    {"many lines", kManyLines.log, kManyLines.lines},
};

TEST(LineReader, FollowsTheLogLineRulesWhateverTheBlockSize) {
  for (const LineCase& c : kLineCases) {
    for (std::size_t blockSize : {1u, 2u, 3u, 5u, 64u, 4096u}) {
      EXPECT_EQ(ReadAllLines(c.log, blockSize), c.lines) << c.name << ", blocks of " << blockSize;
      EXPECT_EQ(ReadAllLines(c.log, blockSize, Way::kMarked), c.lines)
          << c.name << ", marked blocks of " << blockSize;
      EXPECT_EQ(ReadAllLines(c.log, blockSize, Way::kTaken), c.lines)
          << c.name << ", lines taken from marked blocks of " << blockSize;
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
  LineBlock more = MakeLineBlock("c\r\n", 3);
  EXPECT_FALSE(NextLine(reader, more, &line));
  EXPECT_FALSE(FinishLines(reader, &line));
}

}  // namespace
}  // namespace vantor
