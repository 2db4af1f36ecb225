// The line rules of the combined bulletin, on texts in memory.
#include "bulletin/join_line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantor {
namespace {

// The rows the join makes of one temporary file: a line, then the end test.
std::vector<std::string> JoinedRows(std::string_view text) {
  // The source is shared by both calls in the loop, so its position carries over from one line to
  // the next and the end test looks at the byte where the line stopped.
  JoinTextSource source{text};
  std::vector<std::string> rows;
  ByteString line;
  // The end test comes after the read, so an empty text or a lone SUB still gives one empty row.
  do {
    ReadJoinLine(source, line);
    // Copies the bytes out, because the next ReadJoinLine empties the same buffer.
    rows.emplace_back(line.View());
  } while (!AtJoinEnd(source));
  return rows;
}

TEST(JoinLineReader, SplitsAsTheJoinReadsTemporaryFiles) {
  using Rows = std::vector<std::string>;
  const std::string k255(255, 'x');
  struct Case {
    const char* name;
    std::string text;
    Rows rows;
  };
  // Texts with SUB before "cd" are split in two literals: a hex escape takes every hex digit that
  // follows, so \x1A and "cd" in one literal would be read as a single escape.
  const Case kCases[] = {
      {"empty file gives one empty row", "", {""}},
      {"CR LF rows", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"last line without CR LF", "ab\r\ncd", {"ab", "cd"}},
      {"lone CR ends a line", "ab\rcd\r", {"ab", "cd"}},
      {"only one LF after CR is taken", "ab\r\n\ncd", {"ab", "\ncd"}},
      {"lone LF is part of the line", "a\nb\r\n", {"a\nb"}},
      {"blank row kept", "ab\r\n\r\ncd\r\n", {"ab", "", "cd"}},
      {"nothing after SUB",
       "ab\x1A"
       "cd\r\n",
       {"ab"}},
      {"SUB at a line start",
       "ab\r\n\x1A"
       "cd",
       {"ab"}},
      {"SUB alone gives one empty row", "\x1A", {""}},
      {"255 bytes kept", k255 + "\r\nz", {k255, "z"}},
      {"bytes past 255 dropped", k255 + "yyy\r\nz", {k255, "z"}},
      {"long line cut at SUB", k255 + "yy\x1Az", {k255}},
      {"control bytes and escapes copied",
       "\x0C\x02\x03\r\n\x1B[0m\x10\r\n",
       {"\x0C\x02\x03", "\x1B[0m\x10"}},
  };
  for (const Case& c : kCases) EXPECT_EQ(JoinedRows(c.text), c.rows) << c.name;
}

}  // namespace
}  // namespace vantor
