/*
 * Runs one table of file contents through the line reader twice, as a single block and byte by
 * byte, and expects the same lines and mark flag both times. The table covers line ends, the cut
 * at 255 bytes, byte 26 and the byte-order mark. A separate test checks when reading may stop,
 * before the end of the file is announced.
 */
#include "settings/config_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace vantor {
namespace {

const std::string k255 = std::string(255, 'x');

struct ConfigCase {
  const char* name;
  std::string file;
  std::string lines[5];
  bool byteOrderMark = false;
};

// A literal is split where a hex digit follows a hex escape: "\x1A" joined to "cd" in one literal
// would read as a single, longer escape. The NUL case gives its length, 9, because a conversion
// from a plain literal would stop at the first NUL.
const ConfigCase kCases[] = {
    {"five CR LF lines", "N\r\nA\r\nB\r\nC\r\nD\r\n", {"N", "A", "B", "C", "D"}},
    {"last line without line end", "N\r\nA\r\nB\r\nC\r\nD", {"N", "A", "B", "C", "D"}},
    {"more lines have no effect", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n", {"1", "2", "3", "4", "5"}},
    {"three lines", "N\r\nA\r\nB\r\n", {"N", "A", "B", "", ""}},
    {"empty file", "", {"", "", "", "", ""}},
    {"CR alone ends a line", "a\rb\rc", {"a", "b", "c", "", ""}},
    {"LF alone ends a line",
     "N\nMODEM\nGENERAL\nMESSAGE\nDOORS\n",
     {"N", "MODEM", "GENERAL", "MESSAGE", "DOORS"}},
    {"LF after CR belongs to its line end", "a\r\n\nb", {"a", "", "b", "", ""}},
    {"CR CR LF is an empty line", "a\r\r\nb", {"a", "", "b", "", ""}},
    {"LF CR is an empty line", "a\n\rb", {"a", "", "b", "", ""}},
    {"LF LF is an empty line", "a\n\nb\n\n", {"a", "", "b", "", ""}},
    {"every end mixed", "a\nb\r\nc\rd\n\re", {"a", "b", "c", "d", ""}},
    {"CR as the last byte", "a\nb\r", {"a", "b", "", "", ""}},
    {"255 bytes kept, rest skipped", std::string(300, 'x') + "\r\nX\r\n", {k255, "X", "", "", ""}},
    {"exactly 255 bytes", k255 + "\r\nX", {k255, "X", "", "", ""}},
    {"LF-ended line cut at 255",
     std::string(300, 'y') + "\nX\n",
     {std::string(255, 'y'), "X", "", "", ""}},
    {"byte 26 ends the file",
     "1\r\n2\r\nab\x1A"
     "cd\r\n4\r\n5\r\n",
     {"1", "2", "ab", "", ""}},
    {"byte 26 in the skipped part", std::string(260, 'x') + "\x1A\r\nX", {k255, "", "", "", ""}},
    {"byte 26 right after CR", "a\r\x1A\nb", {"a", "", "", "", ""}},
    {"byte 26 right after LF", "a\n\x1A\nb", {"a", "", "", "", ""}},
    {"nothing trimmed, case kept", " N \r\n\tn\r\n", {" N ", "\tn", "", "", ""}},
    {"NUL is an ordinary byte",
     std::string("\0a\0\r\nb\0\nc", 9),
     {std::string("\0a\0", 3), std::string("b\0", 2), "c", "", ""}},
    {"CP437 bytes kept", "\xFE\xCD\r\n", {"\xFE\xCD", "", "", "", ""}},
    // The UTF-8 byte-order mark, at the start only.
    {"a byte-order mark passed over",
     "\xEF\xBB\xBFN\r\nMODEM\r\n",
     {"N", "MODEM", "", "", ""},
     true},
    {"a byte-order mark alone", "\xEF\xBB\xBF", {"", "", "", "", ""}, true},
    {"only one mark passed over",
     "\xEF\xBB\xBF\xEF\xBB\xBFN",
     {"\xEF\xBB\xBFN", "", "", "", ""},
     true},
    {"the mark's bytes past the start",
     "N\r\n\xEF\xBB\xBF"
     "A",
     {"N",
      "\xEF\xBB\xBF"
      "A",
      "", "", ""}},
    {"part of a mark, then a letter", "\xEF\xBBN", {"\xEF\xBBN", "", "", "", ""}},
    {"part of a mark, then the end", "\xEF\xBB", {"\xEF\xBB", "", "", "", ""}},
    {"part of a mark, then a line end", "\xEF\r\nA", {"\xEF", "A", "", "", ""}},
    {"part of a mark, then byte 26",
     "\xEF\x1A"
     "A",
     {"\xEF", "", "", "", ""}},
};

void ExpectLines(const ConfigLines& config, const ConfigCase& c) {
  for (int line = 1; line <= kConfigLinesWithoutHistory; ++line) {
    EXPECT_EQ(config.lines[line].View(), c.lines[line - 1]) << "line " << line;
  }
  EXPECT_EQ(config.byteOrderMark, c.byteOrderMark);
}

TEST(ConfigLines, WholeFileInOneBlock) {
  for (const ConfigCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ConfigLines config;
    FeedConfigBytes(config, c.file);
    EndConfigBytes(config);
    ExpectLines(config, c);
  }
}

// A block may end anywhere, between CR and LF included.
TEST(ConfigLines, OneByteBlocksReadTheSame) {
  for (const ConfigCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ConfigLines config;
    for (char byte : c.file) FeedConfigBytes(config, std::string_view(&byte, 1));
    EndConfigBytes(config);
    ExpectLines(config, c);
  }
}

TEST(ConfigLines, CompleteAfterTheFifthLineOrByte26) {
  const struct {
    std::string file;
    bool complete;
  } cases[] = {{"1\r\n2\r\n3\r\n4\r\n5", false},
               {"1\r\n2\r\n3\r\n4\r\n5\r", true},
               {"1\n2\n3\n4\n5", false},
               {"1\n2\n3\n4\n5\n", true},
               {"1\x1A", true},
               {std::string(100000, '\0'), false}};
  for (const auto& c : cases) {
    ConfigLines config;
    FeedConfigBytes(config, c.file);
    EXPECT_EQ(ConfigComplete(config), c.complete) << c.file.size();
  }
}

}  // namespace
}  // namespace vantor
