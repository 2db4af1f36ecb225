/*
 * Builds the statistics page in one static buffer whose capacity is worked out at compile time
 * from the same pieces of markup that are written. WriteWebPage first checks the bulletins against
 * the page's limits, then appends the head, palette, heading, bulletins and count table in page
 * order. PageBound must count each piece the writer appends, so a change to one needs the same
 * change in the other. The returned view lies in the shared buffer, so the next page written
 * replaces its text.
 */
#include "report/web_page.h"

#include "base/number_text.h"
#include "log/keywords.h"
#include "report/bounded_text.h"
#include "report/bulletin_html.h"
#include "report/web_font.h"

namespace vantor {

namespace {

// The most bytes one CP437 byte of a text takes in the page ("&amp;").
constexpr std::size_t kMaxHtmlBytesPerByte = 5;

// Stops inside the open content attribute: kWebPagePolicy follows, and kTitleStart closes the
// quote and the tag. The policy quotes its keywords with single quotes, so it does not end the
// attribute early.
constexpr std::string_view kPageStart =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"";
constexpr std::string_view kTitleStart =
    "\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>";
// Stops inside url(, where the Base64 font follows directly; kStyle begins with the parenthesis
// that closes it.
constexpr std::string_view kFontStart =
    "</title>\n"
    "<style>\n"
    "@font-face{font-family:\"VANTOR CP437\";src:url(data:font/woff2;base64,";
// Line height 1, so that the box-drawing characters of one row meet those
// of the next; the font's cells are 8 pixels wide at 16.
constexpr std::string_view kStyle =
    ") format(\"woff2\")}\n"
    "html{color-scheme:dark;background:#000000;color:#AAAAAA}\n"
    "body{margin:16px;font:16px/1.25 sans-serif}\n"
    "h1{margin:0 0 16px;font-size:20px;color:#FFFFFF}\n"
    "pre{margin:0 0 16px;font:16px/1 \"VANTOR CP437\",monospace;font-kerning:none}\n"
    "table{border-collapse:collapse;margin-top:16px}\n"
    "caption{text-align:left;padding-bottom:4px;color:#FFFFFF}\n"
    "th,td{padding:1px 16px 1px 0;text-align:left}\n"
    "td:last-child{text-align:right}\n";
constexpr std::string_view kHeadingStart =
    "</style>\n"
    "</head>\n"
    "<body>\n"
    "<h1>";
constexpr std::string_view kHeadingEnd = "</h1>\n";
// The parser drops a line end right after <pre>'s tag, so one is written
// there: a bulletin's first row then stays, even an empty one.
constexpr std::string_view kBulletinStart = "<pre class=\"bulletin\">\n";
constexpr std::string_view kBulletinEnd = "</pre>\n";
constexpr std::string_view kTableStart =
    "<table>\n"
    "<caption>Events counted in the callers log</caption>\n"
    "<thead><tr><th scope=\"col\">Number</th><th scope=\"col\">Keyword</th>"
    "<th scope=\"col\">Count</th></tr></thead>\n"
    "<tbody>\n";
constexpr std::string_view kCellsStart = "<tr><td>";
constexpr std::string_view kCellBetween = "</td><td>";
constexpr std::string_view kCellsEnd = "</td></tr>\n";
// Closes the table body and the table that kTableStart opened as well as the page, so it has to
// follow the count rows.
constexpr std::string_view kPageEnd =
    "</tbody>\n"
    "</table>\n"
    "</body>\n"
    "</html>\n";

// The title and the heading: "NAME: statistics of DATE", or "Statistics of
// DATE" for a board without a name.
constexpr std::string_view kNamedTitle = ": statistics of ";
constexpr std::string_view kUnnamedTitle = "Statistics of ";

// One rule a palette colour, each on a line: ".f15{color:#FFFFFF}".
constexpr std::string_view kForegroundRule[] = {".f", "{color:", "}\n"};
constexpr std::string_view kBackgroundRule[] = {".b", "{background:", "}\n"};

// Takes exactly three pieces, so a rule split into another number of pieces does not compile here.
constexpr std::size_t SizeOf(const std::string_view (&pieces)[3]) {
  return pieces[0].size() + pieces[1].size() + pieces[2].size();
}

// Adds up the widest form of each part. The palette counts two digits for each colour number, as
// in 15, and seven characters for a colour such as #FFFFFF.
constexpr std::size_t PageBound() {
  constexpr std::size_t kColourNumber = 2;
  constexpr std::size_t kColourText = 7;
  std::size_t palette =
      16 * (SizeOf(kForegroundRule) + kColourNumber + kColourText) +
      kBackgroundColours * (SizeOf(kBackgroundRule) + kColourNumber + kColourText);
  // The named form is the longer one, 16 bytes of fixed text against 14 in kUnnamedTitle, so it
  // covers both. The sum below adds the title twice, for the title element and the heading.
  std::size_t title = kNamedTitle.size() +
                      2 * ByteString::kCapacity * kMaxHtmlBytesPerByte;  // the name and the date
  std::size_t table = 0;
  for (const EventRow& row : kEventRows) {
    // The 2 is for the event number's digits, at most 84; the count itself gets the room of the
    // longest decimal.
    table += kCellsStart.size() + 2 * kCellBetween.size() + kCellsEnd.size() + 2 +
             row.keyword.size() * kMaxHtmlBytesPerByte + kMaxDecimalLength;
  }
  // The limit on Colour bytes is shared by the bulletins. Each of the 8 therefore adds its tags
  // and the bound of an empty bulletin, while the part that grows with the bytes is added once,
  // for 32768 bytes together.
  std::size_t bulletins =
      kWebPageBulletins * (kBulletinStart.size() + kBulletinEnd.size() + BulletinHtmlBound(0)) +
      BulletinHtmlBound(kWebPageColourBytes) - BulletinHtmlBound(0);
  return kPageStart.size() + kWebPagePolicy.size() + kTitleStart.size() + title +
         kFontStart.size() + kWebFontWoff2Base64.size() + kStyle.size() + palette +
         kHeadingStart.size() + title + kHeadingEnd.size() + bulletins + kTableStart.size() +
         table + kPageEnd.size();
}

constexpr std::size_t kWebPageCapacity = PageBound();
static_assert(kWebPageCapacity < 512 * 1024, "the page buffer is a static array");

// The page of the run, written once at its end.
char webPage[kWebPageCapacity];

// Called for both the title element and the heading, so the two read alike. Name and date go
// through AppendHtmlText, as either may hold characters that are markup. An empty name with the
// date 01-01-27 gives "Statistics of 01-01-27".
void AppendTitle(BoundedText& html, const WebPageFacts& facts) {
  if (facts.boardName.Empty()) {
    Append(html, kUnnamedTitle);
  } else {
    AppendHtmlText(html, facts.boardName);
    Append(html, kNamedTitle);
  }
  AppendHtmlText(html, facts.dateStamp);
}

// Writes the classes that the bulletins' spans refer to, such as "f7 b0": f0 to f15 for text, then
// one b class for each background colour. Both loops index the same colour table, so f1 and b1 are
// the same colour.
void AppendPalette(BoundedText& html) {
  for (int colour = 0; colour < 16; ++colour) {
    Append(html, kForegroundRule[0]);
    AppendDecimal(html, colour);
    Append(html, kForegroundRule[1]);
    Append(html, kVgaColours[colour]);
    Append(html, kForegroundRule[2]);
  }
  for (int colour = 0; colour < kBackgroundColours; ++colour) {
    Append(html, kBackgroundRule[0]);
    AppendDecimal(html, colour);
    Append(html, kBackgroundRule[1]);
    Append(html, kVgaColours[colour]);
    Append(html, kBackgroundRule[2]);
  }
}

// The number shown is the event's own from NumberOf, not the row's position in kEventRows, so the
// order of that table decides only the order of the rows.
void AppendCountTable(BoundedText& html, const RunStatisticsRecord& statistics) {
  Append(html, kTableStart);
  for (const EventRow& row : kEventRows) {
    Append(html, kCellsStart);
    AppendDecimal(html, NumberOf(row.event));
    Append(html, kCellBetween);
    AppendHtmlText(html, row.keyword);
    Append(html, kCellBetween);
    AppendDecimal(html, statistics.CountOf(row.event));
    Append(html, kCellsEnd);
  }
}

}  // namespace

std::size_t WebPageBound() { return kWebPageCapacity; }

std::string_view WriteWebPage(const WebPageFacts& facts) {
  // The count has to be checked before the loop below uses it to index bulletins. A refused call
  // returns before anything is written, so the buffer keeps its earlier page.
  if (facts.bulletinCount < 0 || facts.bulletinCount > kWebPageBulletins) return {};
  std::size_t colourBytes = 0;
  for (int i = 0; i < facts.bulletinCount; ++i) colourBytes += facts.bulletins[i].size();
  if (colourBytes > kWebPageColourBytes) return {};

  BoundedText html = StartBoundedText(webPage, kWebPageCapacity);
  Append(html, kPageStart);
  Append(html, kWebPagePolicy);
  Append(html, kTitleStart);
  AppendTitle(html, facts);
  Append(html, kFontStart);
  Append(html, kWebFontWoff2Base64);
  Append(html, kStyle);
  AppendPalette(html);
  Append(html, kHeadingStart);
  AppendTitle(html, facts);
  Append(html, kHeadingEnd);
  // With no bulletins the page has no pre element but still carries its heading and count table.
  for (int i = 0; i < facts.bulletinCount; ++i) {
    Append(html, kBulletinStart);
    AppendBulletinHtml(html, facts.bulletins[i]);
    Append(html, kBulletinEnd);
  }
  AppendCountTable(html, facts.statistics);
  Append(html, kPageEnd);
  return BoundedTextView(html);
}

}  // namespace vantor
