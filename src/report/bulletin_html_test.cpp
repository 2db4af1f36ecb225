#include "report/bulletin_html.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "bulletin_world.h"
#include "log/statistics.h"
#include "settings/bbs_name.h"

namespace vantor {
namespace {

std::string Html(std::string_view colourBytes) {
  std::vector<char> buffer(BulletinHtmlBound(colourBytes.size()));
  BoundedText html = StartBoundedText(buffer.data(), buffer.size());
  AppendBulletinHtml(html, colourBytes);
  EXPECT_FALSE(html.overflowed) << "the bound is too small for "
                                << testing::PrintToString(colourBytes);
  return std::string(BoundedTextView(html));
}

std::string Span(const std::string& classes, const std::string& text) {
  return "<span class=\"" + classes + "\">" + text + "</span>";
}

struct SgrCase {
  const char* parameters;
  TerminalColours before;
  int foreground;  // shown, 0 to 15
  int background;
};

TEST(Sgr, EachParameterSetsWhatATerminalShows) {
  const TerminalColours start;  // light grey on black
  const TerminalColours boldGreenOnBlue{2, 4, true};
  const SgrCase cases[] = {
      {"", boldGreenOnBlue, 7, 0},  // no parameter: reset
      {"0", boldGreenOnBlue, 7, 0},
      {"1", start, 15, 0},
      {"0;1", boldGreenOnBlue, 15, 0},  // the frame's colour
      {"1;30", start, 8, 0},            // dark grey, the credit text
      {"0;1;35", start, 13, 0},
      {"31", start, 1, 0},
      {"22", boldGreenOnBlue, 2, 4},
      {"1;47", start, 15, 7},  // bold brightens the foreground only
      {"44;37", start, 7, 4},
      {"39", boldGreenOnBlue, 15, 4},
      {"49", boldGreenOnBlue, 10, 0},
      {"1;", start, 7, 0},  // an empty parameter is 0
      // Parameters that a page of 16 colours cannot show change nothing,
      // nor do the arguments of an extended colour.
      {"5;7;4;8", start, 7, 0},
      {"38;5;1", start, 7, 0},
      {"48;5;41", start, 7, 0},
      {"38;2;1;31;44;32", start, 2, 0},
      {"38;9;1", start, 15, 0},  // no such kind of extended colour: its selector alone
      {"1:3;34", start, 4, 0},
      {"99999999999999999999;33", start, 3, 0},
      {"90;100", start, 7, 0},
  };
  for (const SgrCase& c : cases) {
    SCOPED_TRACE(c.parameters);
    TerminalColours colours = c.before;
    ApplySgr(colours, c.parameters);
    EXPECT_EQ(ShownForeground(colours), c.foreground);
    EXPECT_EQ(colours.background, c.background);
  }
}

struct SequenceCase {
  std::string text;
  std::size_t length;
  bool sgr;
  const char* parameters;
};

TEST(ControlSequences, AreTakenWholeAndOnlySgrColours) {
  const SequenceCase cases[] = {
      {"\x1B[0;1;35mX", 9, true, "0;1;35"},
      {"\x1B[m", 3, true, ""},
      {"\x1B[2J", 4, false, ""},      // clears the screen: left out
      {"\x1B[?25l", 6, false, ""},    // private
      {"\x1B[1 m", 5, false, ""},     // an intermediate byte
      {"\x1B[1;3", 5, false, ""},     // cut off by the row's end
      {"\x1B[1\x01m", 3, false, ""},  // broken off by a byte with no place in it
      {"\x1B"
       "c",
       0, false, ""},  // no control sequence: the ESC shows
      {"\x1B", 0, false, ""},
      {"[1m", 0, false, ""},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    ControlSequence sequence = ReadControlSequence(c.text);
    EXPECT_EQ(sequence.length, c.length);
    EXPECT_EQ(sequence.sgr, c.sgr);
    if (c.sgr) {
      EXPECT_EQ(sequence.parameters, c.parameters);
    }
  }
}

TEST(HostRows, AreTheLeadInAndTheTrailerWhateverTheirEscapes) {
  const std::pair<std::string, bool> cases[] = {
      {"\x0C\x02\x03", true},
      {"\x1B[0m\x10", true},
      {"\x10", true},
      {"\x0C\x1B[1m\x02\x03\x1B[0m", true},
      {"\x0C\x02\x03 ", false},
      {"\x0C\x02", false},
      {"\x10\x10", false},
      {"\x1B[0m", false},
      {"", false},
  };
  for (const auto& [row, host] : cases) {
    EXPECT_EQ(IsHostRow(row), host) << testing::PrintToString(row);
  }
}

TEST(HtmlText, EachCp437ByteIsItsCharacterAndTheMarkupIsEscaped) {
  const std::pair<std::string, std::string> cases[] = {
      {"A", "A"},
      {std::string(1, '\0'), " "},
      {"\x01", "☺"},
      {"\x0A", "◙"},
      {"\x0D", "♪"},
      {"\x1B", "←"},
      {"\x7F", "⌂"},
      {"\x80", "Ç"},
      {"\xB3\xC4\xCD\xDA", "│─═┌"},
      {"\xFE", "■"},
      {"\xFF", "\u00A0"},
      {"<b>&amp;\"'", "&lt;b&gt;&amp;amp;\"'"},
  };
  for (const auto& [bytes, expected] : cases) {
    char buffer[64];
    BoundedText html = StartBoundedText(buffer, sizeof buffer);
    AppendHtmlText(html, bytes);
    EXPECT_EQ(BoundedTextView(html), expected) << testing::PrintToString(bytes);
  }
}

TEST(BulletinHtml, RowsAreLinesAndEachColourPairASpan) {
  const std::pair<std::string, std::string> cases[] = {
      {"AB\r\n", Span("f7 b0", "AB") + "\n"},
      // The host's rows are left out, but their escapes count.
      {"\x0C\x02\x03\r\n\x1B[0;1mX\r\n\x1B[0m\x10\r\n", Span("f15 b0", "X") + "\n"},
      {"\x1B[1;32m\x10\r\nX\r\n", Span("f10 b0", "X") + "\n"},
      // The colours carry on from row to row.
      {"\x1B[1;31mA\r\nB\r\n", Span("f9 b0", "A") + "\n" + Span("f9 b0", "B") + "\n"},
      // One span while the pair stays, whatever escapes set it again.
      {"\x1B[0;1mA\x1B[0;1mB\x1B[1mC\r\n", Span("f15 b0", "ABC") + "\n"},
      {"A\x1B[44mB\x1B[1;30mC\r\n",
       Span("f7 b0", "A") + Span("f7 b4", "B") + Span("f8 b4", "C") + "\n"},
      {"<&>\r\n", Span("f7 b0", "&lt;&amp;&gt;") + "\n"},
      // Rows without a shown byte are empty lines.
      {"\r\n\x1B[1m\r\nX", "\n\n" + Span("f15 b0", "X") + "\n"},
      // A lone CR or LF is a byte of the row; so is an ESC that begins
      // nothing, while other control sequences are left out.
      {"A\rB\nC\r\n", Span("f7 b0", "A♪B◙C") + "\n"},
      {"\x1B"
       "cA\x1B[2JB\x1B[1;3\r\n",
       Span("f7 b0", "←cAB") + "\n"},
      {"", ""},
  };
  for (const auto& [bytes, expected] : cases) {
    EXPECT_EQ(Html(bytes), expected) << testing::PrintToString(bytes);
  }
}

// The text of a line of the <pre>: the spans' markup taken out and the
// escaped characters back.
std::string LineText(std::string line) {
  std::string text;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '<') {
      i = line.find('>', i);
      continue;
    }
    if (line.compare(i, 4, "&lt;") == 0) {
      text += '<';
      i += 3;
    } else if (line.compare(i, 4, "&gt;") == 0) {
      text += '>';
      i += 3;
    } else if (line.compare(i, 5, "&amp;") == 0) {
      text += '&';
      i += 4;
    } else {
      text += line[i];
    }
  }
  return text;
}

std::string Utf8Of(const std::string& cp437) {
  std::string utf8;
  char character[3];
  for (char byte : cp437) {
    utf8.append(character, Cp437ToUtf8(static_cast<unsigned char>(byte), character));
  }
  return utf8;
}

using RealBulletins = test::BulletinWorld;

TEST_F(RealBulletins, ShowTheirColourRowsWithoutTheEscapesAndWithTheirColours) {
  BbsName.Assign("Caf\x82 <&> BBS");
  for (int k = 1; k <= kKeywordCount; ++k) RunStatistics.counters[k] = k * 101;
  test::WriteAllBulletins();
  for (const char* name : {"MODEM.CLR", "GENERAL.CLR", "MESSAGE.CLR", "DOOR.CLR"}) {
    SCOPED_TRACE(name);
    std::string colour = Read(name);
    std::vector<std::string> rows = test::RowsOf(colour);
    std::vector<std::string> lines;
    std::string html = Html(colour);
    for (std::size_t start = 0, end; (end = html.find('\n', start)) != std::string::npos;
         start = end + 1) {
      lines.push_back(html.substr(start, end - start));
    }
    // The lead-in and the trailer are the host's.
    ASSERT_EQ(lines.size(), rows.size() - 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(LineText(lines[i]), Utf8Of(test::WithoutEscapes(rows[i + 1]))) << "row " << i + 2;
    }
    // The row with the name and the date: its left bar still in the
    // frame's colour from the row before, the box red, the caption green,
    // the name white and the date blue.
    EXPECT_EQ(lines[4], Span("f15 b0", "│ ") + Span("f9 b0", "│") +
                            Span("f10 b0", " BBS STATISTICS FOR:  ") +
                            Span("f15 b0", "Café &lt;&amp;&gt; BBS" + std::string(18, ' ')) +
                            Span("f12 b0", std::string(12, ' ') + "01-05-96") +
                            Span("f9 b0", " │") + Span("f15 b0", " │"));
  }
}

// Inputs that make the most markup per byte stay within the bound (Html
// checks it); random mixtures of the bytes that matter too.
TEST(BulletinHtml, NoInputGoesPastTheBound) {
  std::string rowsOfOne;
  std::string switches;
  for (int i = 0; i < 300; ++i) {
    rowsOfOne += "&\r\n";
    switches += i % 2 ? "\x1B[mX" : "\x1B[1mX";
  }
  for (const std::string& bytes : {rowsOfOne, rowsOfOne + "&", switches, std::string("&"),
                                   std::string(500, '&'), std::string("\xDA")}) {
    Html(bytes);
  }
  const char alphabet[] = {'\x1B', '[', 'm',    '1',    ';',    '4',    '&',   '\r',
                           '\n',   'X', '\x10', '\x0C', '\x02', '\x03', '\xB3'};
  std::mt19937 random(27);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(random() % 40, ' ');
    for (char& byte : bytes) byte = alphabet[random() % sizeof alphabet];
    Html(bytes);
  }
}

}  // namespace
}  // namespace vantor
