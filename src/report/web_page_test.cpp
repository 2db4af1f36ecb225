/*
 * Checks the finished page as text: title, head, palette, font rule, bulletins, count table and
 * size limits. FactsWith gives the facts a distinct count for each keyword, a test adds bulletins
 * where it needs them, and Occurrences counts exact pieces of markup in what WriteWebPage returns.
 * Most tests copy the page into a string of their own, as the view they get lies in a buffer that
 * the next call reuses. The font test writes no page and compares the font's character list with
 * the CP437 table.
 */
#include "report/web_page.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "report/web_font.h"

namespace vantor {
namespace {

// Counter k holds 1000 + k, so a figure in the table tells which counter it came from: 1030
// belongs to event 30. The counters are used from 1, and bulletinCount stays 0 until a test sets
// it.
WebPageFacts FactsWith(std::string_view boardName, std::string_view dateStamp) {
  WebPageFacts facts;
  facts.boardName.Assign(boardName);
  facts.dateStamp.Assign(dateStamp);
  for (int k = 1; k <= kKeywordCount; ++k) facts.statistics.counters[k] = 1000 + k;
  return facts;
}

// Moves on one byte after each match, so overlapping matches count too: "aa" occurs twice in
// "aaa".
std::size_t Occurrences(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

// Byte 0x82 is é in CP437 and must arrive as UTF-8. The last name already holds "&amp;", which
// must become "&amp;amp;": the name is plain text, so its ampersand is escaped like any other.
TEST(WebPage, TitleAndHeadingNameTheBoardAndTheDateEscaped) {
  const struct {
    const char* name;
    const char* date;
    const char* title;
  } cases[] = {
      {"Caf\x82 Ol\x82 BBS", "01-01-27", "Café Olé BBS: statistics of 01-01-27"},
      {"", "01-01-27", "Statistics of 01-01-27"},
      {"</title><b>&amp;", "12-24-26", "&lt;/title&gt;&lt;b&gt;&amp;amp;: statistics of 12-24-26"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    std::string page(WriteWebPage(FactsWith(c.name, c.date)));
    EXPECT_EQ(Occurrences(page, std::string("<title>") + c.title + "</title>\n"), 1u);
    EXPECT_EQ(Occurrences(page, std::string("<h1>") + c.title + "</h1>\n"), 1u);
  }
}

// A policy in a meta element governs only what comes after it, so it has to stand before the
// style. Comparing from byte 0 also fixes the character set's place ahead of any text beyond
// ASCII.
TEST(WebPage, ItsHeadSetsTheCharacterSetAndThePolicyBeforeTheStyle) {
  std::string page(WriteWebPage(FactsWith("", "01-01-27")));
  const std::string head =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'; font-src data:\">\n";
  EXPECT_EQ(page.substr(0, head.size()), head);
  EXPECT_EQ(Occurrences(page, "<style>"), 1u);
  // The ending is 8 bytes long, and the size test keeps page.size() - 8 from wrapping around on a
  // shorter page.
  EXPECT_TRUE(page.size() > 7 && page.compare(page.size() - 8, 8, "</html>\n") == 0);
}

// Bulletin bytes that would be markup, a script or a fetch were they not
// escaped.
const std::string kHostileBulletin =
    "<script>alert(1)</script><img src=\"http://example.invalid/x.png\">\r\n"
    "\x1B[1;31m<style>@import url(http://example.invalid/a.css);</style>\r\n"
    "<a href=\"javascript:alert(2)\">&lt;</a>\x1B]8;;http://example.invalid\x07\r\n";

// The name and the date are tags as well, so the title, the heading and the bulletin are all
// tried. Whatever still looks like a tag in the page must be one of those the page's own markup
// uses.
TEST(WebPage, HoldsOnlyItsOwnTagsAndAttributesWhateverTheBulletinsHold) {
  WebPageFacts facts = FactsWith("<script>", "<img>");
  facts.bulletins[0] = kHostileBulletin;
  facts.bulletinCount = 1;
  std::string page(WriteWebPage(facts));
  ASSERT_FALSE(page.empty());
  const std::set<std::string> tags = {"!DOCTYPE", "html",  "head", "meta", "title", "style",
                                      "body",     "h1",    "pre",  "span", "table", "caption",
                                      "thead",    "tbody", "tr",   "th",   "td"};
  const std::set<std::string> attributes = {"lang", "charset", "http-equiv", "content",
                                            "name", "class",   "scope"};
  // Group 2 is the element's name and group 3 the rest up to the closing bracket. Escaped text has
  // no "<" left, so it cannot match.
  std::regex tag(R"(<(/?)([!A-Za-z0-9-]+)([^>]*)>)");
  std::regex attribute(R"(([A-Za-z-]+)=")");
  std::size_t tagCount = 0;
  for (std::sregex_iterator it(page.begin(), page.end(), tag), end; it != end; ++it, ++tagCount) {
    EXPECT_TRUE(tags.count((*it)[2])) << (*it)[0];
    // The inner iterator keeps pointing into the string it searches, so the match is copied to a
    // variable that outlives the loop.
    std::string inside = (*it)[3];
    for (std::sregex_iterator a(inside.begin(), inside.end(), attribute); a != end; ++a) {
      EXPECT_TRUE(attributes.count((*a)[1])) << (*it)[0];
    }
  }
  // Guards against a search that finds nothing and so passes. Each count row alone has 8 tags, two
  // for the row and six for its three cells, which gives 672 against the 588 asked for.
  EXPECT_GT(tagCount, 84u * 7);
  // The style is the page's own, and its one URL is the font's; the
  // bulletins' text stays text.
  std::size_t styleStart = page.find("<style>");
  std::string style = page.substr(styleStart, page.find("</style>") - styleStart);
  EXPECT_EQ(Occurrences(style, "url("), 1u);
  EXPECT_EQ(Occurrences(style, "url(data:font/woff2;base64,"), 1u);
  EXPECT_EQ(Occurrences(style, "@import"), 0u);
  EXPECT_EQ(Occurrences(page, "<script"), 0u);
  EXPECT_EQ(Occurrences(page, "&lt;script&gt;alert(1)&lt;/script&gt;"), 1u);
}

// The expected colours are in ANSI order, with 1 red and 4 blue. Backgrounds use only the first
// eight, so a b8 rule must not appear.
TEST(WebPage, StylesOneClassAColourAndTheBulletinsInTheFontAtLineHeightOne) {
  std::string page(WriteWebPage(FactsWith("", "01-01-27")));
  const char* colours[] = {"#000000", "#AA0000", "#00AA00", "#AA5500", "#0000AA", "#AA00AA",
                           "#00AAAA", "#AAAAAA", "#555555", "#FF5555", "#55FF55", "#FFFF55",
                           "#5555FF", "#FF55FF", "#55FFFF", "#FFFFFF"};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(Occurrences(page, ".f" + std::to_string(i) + "{color:" + colours[i] + "}\n"), 1u);
    if (i < 8) {
      EXPECT_EQ(Occurrences(page, ".b" + std::to_string(i) + "{background:" + colours[i] + "}\n"),
                1u);
    }
  }
  EXPECT_EQ(Occurrences(page, ".b8{"), 0u);
  EXPECT_EQ(Occurrences(page, "pre{margin:0 0 16px;font:16px/1 \"VANTOR CP437\",monospace;"), 1u);
  EXPECT_EQ(
      Occurrences(page, "@font-face{font-family:\"VANTOR CP437\";src:url(data:font/woff2;base64," +
                            std::string(kWebFontWoff2Base64) + ") format(\"woff2\")}"),
      1u);
}

// The font's glyphs are those of the characters the page shows: every
// CP437 byte's, and no other (the tool that makes the font reads the same
// table; this fails when the table changed and the font was not made anew).
TEST(WebFont, HasAGlyphForExactlyTheCharactersOfTheCp437Bytes) {
  std::set<char32_t> shown;
  for (int byte = 0; byte < 256; ++byte)
    shown.insert(Cp437CodePoint(static_cast<unsigned char>(byte)));
  std::set<char32_t> font(std::begin(kWebFontCharacters), std::end(kWebFontCharacters));
  EXPECT_EQ(font, shown);
  // The set drops repeated characters, so equal sizes show that the font's list names each
  // character once.
  EXPECT_EQ(std::size(kWebFontCharacters), font.size());
  EXPECT_EQ(kWebFontWoff2Base64.substr(0, 6), "d09GMk");  // "wOF2", WOFF2's signature
}

TEST(WebPage, ShowsTheBulletinsInTheirOrderAndTheCountTable) {
  WebPageFacts facts = FactsWith("", "01-01-27");
  const std::string first = "\r\nFIRST\r\n";  // an empty first row is kept
  const std::string second = "SECOND\r\n";
  facts.bulletins[0] = first;
  facts.bulletins[1] = second;
  facts.bulletinCount = 2;
  std::string page(WriteWebPage(facts));
  // The first line end after the tag is the one the HTML parser drops; the second is the
  // bulletin's own empty row. Text before any colour sequence gets the classes f7 and b0.
  std::size_t firstAt =
      page.find("<pre class=\"bulletin\">\n\n<span class=\"f7 b0\">FIRST</span>\n</pre>\n");
  std::size_t secondAt =
      page.find("<pre class=\"bulletin\">\n<span class=\"f7 b0\">SECOND</span>\n</pre>\n");
  EXPECT_NE(firstAt, std::string::npos);
  EXPECT_NE(secondAt, std::string::npos);
  EXPECT_LT(firstAt, secondAt);
  EXPECT_LT(secondAt, page.find("<table>"));
  EXPECT_EQ(Occurrences(page, "<pre"), 2u);

  // The heading row holds th cells, so this piece matches the 84 event rows alone.
  EXPECT_EQ(Occurrences(page, "<tr><td>"), 84u);
  EXPECT_EQ(Occurrences(page, "<tr><td>1</td><td>LOCAL LOG ON</td><td>1001</td></tr>\n"), 1u);
  EXPECT_EQ(Occurrences(page, "<tr><td>30</td><td>REQUESTED D:\\</td><td>1030</td></tr>\n"), 1u);
  EXPECT_EQ(Occurrences(page, "<tr><td>84</td><td>IMPROPER</td><td>1084</td></tr>\n"), 1u);
}

// Takes each part to its longest: texts full of "&", which becomes five bytes, and counts of
// INT64_MIN, which has 19 digits and a sign.
TEST(WebPage, TheLongestPageFitsAndMoreBulletinBytesAreRefused) {
  WebPageFacts facts =
      FactsWith(std::string(ByteString::kCapacity, '&'), std::string(ByteString::kCapacity, '&'));
  for (int k = 1; k <= kKeywordCount; ++k) facts.statistics.counters[k] = INT64_MIN;
  // Rows of one byte each, the most markup per byte, in every bulletin.
  std::string rows;
  while (rows.size() + 3 <= kWebPageColourBytes / kWebPageBulletins) rows += "&\r\n";
  // Each bulletin's share is 32768 / 8 = 4096 bytes, of which 1365 rows of 3 bytes fill 4095. The
  // last bulletin takes the 8 bytes left over, so the total is exactly 32768.
  std::string last = rows + std::string(kWebPageColourBytes - kWebPageBulletins * rows.size(), '&');
  facts.bulletinCount = kWebPageBulletins;
  for (int i = 0; i < kWebPageBulletins; ++i) facts.bulletins[i] = rows;
  facts.bulletins[kWebPageBulletins - 1] = last;
  std::string_view page = WriteWebPage(facts);
  EXPECT_FALSE(page.empty());
  EXPECT_LE(page.size(), WebPageBound());

  // One byte more makes 32769, the smallest total that is refused.
  std::string more = last + "&";
  facts.bulletins[kWebPageBulletins - 1] = more;
  EXPECT_TRUE(WriteWebPage(facts).empty());
  // A count of 9 would index past the 8 entries of bulletins, so it must be refused before they
  // are read.
  facts.bulletinCount = kWebPageBulletins + 1;
  EXPECT_TRUE(WriteWebPage(facts).empty());
}

}  // namespace
}  // namespace vantor
