// The DOS text line rules, on texts in memory, fed whole and in blocks of
// every small size (a block may end between CR and LF), with the line
// limits of the join and the configuration (255) and of the log (79), and
// with both sets of line ends: a lone LF ending a line (the configuration
// and the log) or kept as a byte (the join).
#include "base/dos_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantor {
namespace {

using Lines = std::vector<std::string>;

// The lines of `text` fed in blocks of `blockSize`: those ended by a line
// end, then the one the text ends in when it has bytes.
template <std::size_t N>
Lines LinesOf(std::string_view text, std::size_t blockSize, LineEnds ends, bool* ended = nullptr) {
  DosLineReader reader{ends};
  FixedBytes<N> line;
  Lines lines;
  for (std::size_t at = 0; at < text.size(); at += blockSize) {
    std::string_view block = text.substr(at, blockSize);
    while (!block.empty()) {
      DosLineStep step = TakeDosLine(reader, block, line);
      EXPECT_GT(step.taken, 0u);
      block.remove_prefix(step.taken);
      if (step.lineEnded) {
        lines.emplace_back(line.View());
        line.Assign({});
      }
    }
  }
  if (!line.Empty()) lines.emplace_back(line.View());
  if (ended != nullptr) *ended = reader.ended;
  return lines;
}

TEST(DosLines, SplitAsTheHostsTextFilesAreRead) {
  const std::string k255(255, 'x');
  const std::string k79(79, 'x');
  struct Case {
    const char* name;
    std::string text;
    Lines lines255;  // a lone LF ends a line
    Lines lines79;   // the same, 79 bytes kept
    Lines joined;    // a lone LF is a byte, 255 bytes kept
    bool ctrlZ;
  };
  const Case kCases[] = {
      {"empty text", "", {}, {}, {}, false},
      {"CR LF lines", "ab\r\ncd\r\n", {"ab", "cd"}, {"ab", "cd"}, {"ab", "cd"}, false},
      {"last line without a line end", "ab\r\ncd", {"ab", "cd"}, {"ab", "cd"}, {"ab", "cd"}, false},
      {"lone CR ends a line", "ab\rcd\r", {"ab", "cd"}, {"ab", "cd"}, {"ab", "cd"}, false},
      {"lone LF", "ab\ncd\n", {"ab", "cd"}, {"ab", "cd"}, {"ab\ncd\n"}, false},
      {"LF CR", "a\n\rb", {"a", "", "b"}, {"a", "", "b"}, {"a\n", "b"}, false},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}, {"a", "", "b"}, {"a", "", "b"}, false},
      {"LF LF", "a\n\nb\n", {"a", "", "b"}, {"a", "", "b"}, {"a\n\nb\n"}, false},
      {"CR LF LF", "ab\r\n\ncd", {"ab", "", "cd"}, {"ab", "", "cd"}, {"ab", "\ncd"}, false},
      {"every end mixed",
       "a\rb\r\nc\nd\n\re\r\r\nf",
       {"a", "b", "c", "d", "", "e", "", "f"},
       {"a", "b", "c", "d", "", "e", "", "f"},
       {"a", "b", "c\nd\n", "e", "", "f"},
       false},
      {"CR as the last byte", "ab\ncd\r", {"ab", "cd"}, {"ab", "cd"}, {"ab\ncd"}, false},
      {"blank lines kept",
       "ab\r\n\r\n\ncd\r\n",
       {"ab", "", "", "cd"},
       {"ab", "", "", "cd"},
       {"ab", "", "\ncd"},
       false},
      {"nothing after Ctrl-Z",
       "ab\x1A"
       "cd\r\n",
       {"ab"},
       {"ab"},
       {"ab"},
       true},
      {"Ctrl-Z at a line start",
       "ab\r\n\x1A"
       "cd",
       {"ab"},
       {"ab"},
       {"ab"},
       true},
      {"Ctrl-Z after a lone LF",
       "ab\n\x1A"
       "cd\n",
       {"ab"},
       {"ab"},
       {"ab\n"},
       true},
      {"Ctrl-Z right after CR, before its LF", "a\r\x1A\nb", {"a"}, {"a"}, {"a"}, true},
      {"Ctrl-Z alone", "\x1A", {}, {}, {}, true},
      {"255 bytes kept", k255 + "\r\nz", {k255, "z"}, {k79, "z"}, {k255, "z"}, false},
      {"255 bytes before a lone LF", k255 + "\nz", {k255, "z"}, {k79, "z"}, {k255}, false},
      {"bytes past the limit dropped",
       k255 + "yyy\r\nz",
       {k255, "z"},
       {k79, "z"},
       {k255, "z"},
       false},
      {"lone LF past the limit", k255 + "yyy\nz\r", {k255, "z"}, {k79, "z"}, {k255}, false},
      {"LF-only lines cut at 79 and 255",
       k79 + "y\n" + k255 + "y\n",
       {k79 + "y", k255},
       {k79, k79},
       {(k79 + "y\n" + k255).substr(0, 255)},
       false},
      {"Ctrl-Z in the dropped part", k255 + "yy\x1Az", {k255}, {k79}, {k255}, true},
      {"NUL is an ordinary byte",
       std::string("\0a\0\r\nb\0\n\0", 9),
       {std::string("\0a\0", 3), std::string("b\0", 2), std::string(1, '\0')},
       {std::string("\0a\0", 3), std::string("b\0", 2), std::string(1, '\0')},
       {std::string("\0a\0", 3), std::string("b\0\n\0", 4)},
       false},
      {"control bytes, escapes and CP437 kept",
       "\x0C\x02\x03\r\n\x1B[0m\xFE\xCD\x10\r\n",
       {"\x0C\x02\x03", "\x1B[0m\xFE\xCD\x10"},
       {"\x0C\x02\x03", "\x1B[0m\xFE\xCD\x10"},
       {"\x0C\x02\x03", "\x1B[0m\xFE\xCD\x10"},
       false},
  };
  for (const Case& c : kCases) {
    // Blocks of 1 to 3 bytes put a block end between every CR and its LF.
    for (std::size_t blockSize : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                  std::size_t{64}, c.text.size() + 1}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", blocks of " << blockSize);
      bool ended = false;
      EXPECT_EQ(LinesOf<255>(c.text, blockSize, LineEnds::kReturnOrLineFeed, &ended), c.lines255);
      EXPECT_EQ(ended, c.ctrlZ);
      EXPECT_EQ(LinesOf<79>(c.text, blockSize, LineEnds::kReturnOrLineFeed), c.lines79);
      EXPECT_EQ(LinesOf<255>(c.text, blockSize, LineEnds::kReturn, &ended), c.joined);
      EXPECT_EQ(ended, c.ctrlZ);
    }
  }
}

}  // namespace
}  // namespace vantor
