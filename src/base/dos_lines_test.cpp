// The DOS text line rules, on texts in memory, fed whole and in blocks of
// every small size (a block may end between CR and LF), with the line
// limits of the join and the configuration (255) and of the log (79).
#include "base/dos_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantor {
namespace {

using Lines = std::vector<std::string>;

// The lines of `text` fed in blocks of `blockSize`: those ended by a CR,
// then the one the text ends in when it has bytes.
template <std::size_t N>
Lines LinesOf(std::string_view text, std::size_t blockSize, bool* ended = nullptr) {
  DosLineReader reader;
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
    Lines lines255;
    Lines lines79;
    bool ctrlZ;
  };
  const Case kCases[] = {
      {"empty text", "", {}, {}, false},
      {"CR LF lines", "ab\r\ncd\r\n", {"ab", "cd"}, {"ab", "cd"}, false},
      {"last line without CR LF", "ab\r\ncd", {"ab", "cd"}, {"ab", "cd"}, false},
      {"lone CR ends a line", "ab\rcd\r", {"ab", "cd"}, {"ab", "cd"}, false},
      {"only one LF after CR is taken", "ab\r\n\ncd", {"ab", "\ncd"}, {"ab", "\ncd"}, false},
      {"lone LF is part of the line", "a\nb\r\n", {"a\nb"}, {"a\nb"}, false},
      {"LF before CR is a character", "a\n\rb", {"a\n", "b"}, {"a\n", "b"}, false},
      {"CR CR LF is an empty line", "a\r\r\nb", {"a", "", "b"}, {"a", "", "b"}, false},
      {"blank line kept", "ab\r\n\r\ncd\r\n", {"ab", "", "cd"}, {"ab", "", "cd"}, false},
      {"nothing after Ctrl-Z",
       "ab\x1A"
       "cd\r\n",
       {"ab"},
       {"ab"},
       true},
      {"Ctrl-Z at a line start",
       "ab\r\n\x1A"
       "cd",
       {"ab"},
       {"ab"},
       true},
      {"Ctrl-Z right after CR, before its LF", "a\r\x1A\nb", {"a"}, {"a"}, true},
      {"Ctrl-Z alone", "\x1A", {}, {}, true},
      {"255 bytes kept", k255 + "\r\nz", {k255, "z"}, {k79, "z"}, false},
      {"bytes past the limit dropped", k255 + "yyy\r\nz", {k255, "z"}, {k79, "z"}, false},
      {"Ctrl-Z in the dropped part", k255 + "yy\x1Az", {k255}, {k79}, true},
      {"NUL is an ordinary byte",
       std::string("\0a\0\r\nb", 6),
       {std::string("\0a\0", 3), "b"},
       {std::string("\0a\0", 3), "b"},
       false},
      {"control bytes, escapes and CP437 kept",
       "\x0C\x02\x03\r\n\x1B[0m\xFE\xCD\x10\r\n",
       {"\x0C\x02\x03", "\x1B[0m\xFE\xCD\x10"},
       {"\x0C\x02\x03", "\x1B[0m\xFE\xCD\x10"},
       false},
  };
  for (const Case& c : kCases) {
    for (std::size_t blockSize : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                  std::size_t{64}, c.text.size() + 1}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", blocks of " << blockSize);
      bool ended = false;
      EXPECT_EQ(LinesOf<255>(c.text, blockSize, &ended), c.lines255);
      EXPECT_EQ(ended, c.ctrlZ);
      EXPECT_EQ(LinesOf<79>(c.text, blockSize), c.lines79);
    }
  }
}

}  // namespace
}  // namespace vantor
