// The web page in a real browser. Runs on a sample board write their pages
// with --html: a normal run's with a history shows its four bulletins and
// the trends bulletin, an append run's the combined one; the report layer makes one more page, of a
// bulletin that holds every CP437 byte and every colour pair. Headless chromium loads a copy of
// each page from a file, with a script added that measures it from inside (the page's policy
// widened for that script alone), and --dump-dom gives back what it found: the rows' widths in
// pixels, the spans' computed colours, the text of each bulletin, and what the page fetched.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "browser.h"
#include "bulletin_world.h"
#include "json_parser.h"
#include "report/web_page.h"
#include "whole_files.h"

namespace vantor::test {
namespace {

// The VGA palette as the browser gives computed colours.
const char* const kPaletteRgb[16] = {
    "rgb(0, 0, 0)",     "rgb(170, 0, 0)",    "rgb(0, 170, 0)",    "rgb(170, 85, 0)",
    "rgb(0, 0, 170)",   "rgb(170, 0, 170)",  "rgb(0, 170, 170)",  "rgb(170, 170, 170)",
    "rgb(85, 85, 85)",  "rgb(255, 85, 85)",  "rgb(85, 255, 85)",  "rgb(255, 255, 85)",
    "rgb(85, 85, 255)", "rgb(255, 85, 255)", "rgb(85, 255, 255)", "rgb(255, 255, 255)"};

// One cell of the embedded font at 16 pixels: half as wide as high.
constexpr double kCellWidth = 8;
constexpr double kCellHeight = 16;

const std::string kHexDigits = "0123456789ABCDEF";

// A bulletin of every colour pair, each shown as its own name (foreground
// in hex, background in decimal: "C3" is light red on cyan), and of every
// CP437 byte that is not a row's end, 32 a row, among the host's rows.
std::string EveryColourAndByte() {
  std::string bulletin = "\x0C\x02\x03\r\n";
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      bulletin += "\x1B[0;";
      if (foreground >= 8) bulletin += "1;";
      bulletin += std::to_string(30 + foreground % 8) + ";" + std::to_string(40 + background) + "m";
      bulletin += kHexDigits[foreground];
      bulletin += static_cast<char>('0' + background);
    }
    bulletin += "\r\n";
  }
  for (int row = 0; row < 8; ++row) {
    bulletin += "\x1B[0m";
    for (int byte = row * 32; byte < row * 32 + 32; ++byte) bulletin += static_cast<char>(byte);
    bulletin += "\r\n";
  }
  bulletin += "\x1B[1;33m<b>&amp;</b>\r\n\x1B[0m\x10\r\n";
  return bulletin;
}

// What the browser is expected to show of a bulletin: the rows of its
// Colour form, the host's rows left out, each without its escapes.
std::vector<std::string> ShownRows(const std::string& colour) {
  std::vector<std::string> shown;
  for (const std::string& row : RowsOf(colour)) {
    std::string text = WithoutEscapes(row);
    if (text == "\x0C\x02\x03" || text == "\x10") continue;
    shown.push_back(text);
  }
  return shown;
}

std::string Utf8Of(const std::string& cp437) {
  std::string utf8;
  for (char byte : cp437) PutUtf8(utf8, Cp437CodePoint(static_cast<unsigned char>(byte)));
  return utf8;
}

// Runs in the copy of the page before anything else of it: notes every
// load the policy refuses, and once the page and its fonts are loaded,
// writes what it measured into the page as base64 of its JSON.
const char kMeasuringScript[] = R"(<script>
var refused = [];
document.addEventListener('securitypolicyviolation', function (e) {
  refused.push(e.violatedDirective + ' ' + e.blockedURI);
});
function measure() {
  var result = {fonts: [], fetched: [], refused: refused, bulletins: []};
  document.fonts.forEach(function (f) { result.fonts.push(f.family + ' ' + f.status); });
  performance.getEntriesByType('resource').forEach(function (e) { result.fetched.push(e.name); });
  document.querySelectorAll('pre').forEach(function (pre) {
    var rows = [], spans = [], row = [], stray = '';
    function endRow() {
      var measured = {text: '', width: 0, height: 0, top: 0};
      if (row.length) {
        var range = document.createRange();
        range.setStartBefore(row[0]);
        range.setEndAfter(row[row.length - 1]);
        var box = range.getBoundingClientRect();
        measured = {text: range.toString(), width: box.width, height: box.height, top: box.top};
      }
      rows.push(measured);
      row = [];
    }
    pre.childNodes.forEach(function (node) {
      if (node.nodeType === Node.ELEMENT_NODE) {
        var style = getComputedStyle(node);
        spans.push({classes: node.className, color: style.color,
                    background: style.backgroundColor, text: node.textContent});
        row.push(node);
        return;
      }
      for (var i = 0; i < node.textContent.length; ++i) {
        if (node.textContent[i] === '\n') endRow(); else stray += node.textContent[i];
      }
    });
    if (row.length) endRow();
    result.bulletins.push({text: pre.textContent, rows: rows, spans: spans, stray: stray});
  });
  var out = document.createElement('div');
  out.id = 'measured';
  out.textContent = btoa(unescape(encodeURIComponent(JSON.stringify(result))));
  document.body.appendChild(out);
}
window.addEventListener('load', function () { document.fonts.ready.then(measure); });
</script>
)";

std::string FromBase64(const std::string& text) {
  std::string bytes;
  int bits = 0;
  unsigned value = 0;
  for (char c : text) {
    std::size_t digit =
        std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/").find(c);
    if (digit == std::string::npos) continue;  // the padding
    value = (value << 6) | static_cast<unsigned>(digit);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return bytes;
}

struct Loaded {
  std::string skip;     // why the browser could not be tried
  std::string failure;  // why nothing was measured
  // Of every page: its bulletins' Colour forms, and what the browser
  // measured of each bulletin and of each page.
  std::vector<std::string> colourForms;
  std::vector<JsonValue> bulletins;
  std::vector<JsonValue> pages;
};

// Loads a copy of the page at `path` with the measuring script, its policy
// widened for that script alone, and adds what chromium measured.
bool Measure(const std::string& chromium, const std::string& directory, const std::string& path,
             Loaded& loaded) {
  std::string html = ReadWholeFile(path);
  const std::string policy = "content=\"" + std::string(kWebPagePolicy) + "\">\n";
  std::size_t at = html.find(policy);
  if (at == std::string::npos) {
    loaded.failure = path + " has no policy to widen";
    return false;
  }
  std::string measuring = html;
  measuring.replace(at, policy.size(),
                    "content=\"" + std::string(kWebPagePolicy) +
                        "; script-src 'unsafe-inline'\">\n" + kMeasuringScript);
  WriteWholeFile(directory + "/measuring.html", measuring);

  ChildResult browser = RunChromium(chromium, directory, FileUrl(directory + "/measuring.html"),
                                    {"--virtual-time-budget=10000", "--dump-dom"});
  const std::string start = "<div id=\"measured\">";
  std::size_t begin = browser.output.find(start);
  std::size_t end = browser.output.find("</div>", begin);
  if (browser.exitCode != 0 || begin == std::string::npos || end == std::string::npos) {
    loaded.failure = "chromium measured nothing of " + path + " (exit " +
                     std::to_string(browser.exitCode) + "): " + browser.errors.substr(0, 2000);
    return false;
  }
  std::string found =
      FromBase64(browser.output.substr(begin + start.size(), end - begin - start.size()));
  std::string why;
  std::optional<JsonValue> measured = ParseJson(found, &why);
  if (!measured) {
    loaded.failure = "what chromium measured is not JSON: " + why;
    return false;
  }
  for (const JsonValue& bulletin : measured->Find("bulletins")->elements) {
    loaded.bulletins.push_back(bulletin);
  }
  loaded.pages.push_back(*measured);
  return true;
}

// The pages that runs on a sample board write with --html, a normal run's
// with a history (its four bulletins and the trends bulletin) and an append
// run's (the combined one), and a page
// of the report layer that shows the bulletin of every byte and colour.
Loaded LoadInBrowser() {
  Loaded loaded;
  std::string chromium = OnPath("chromium");
  if (chromium.empty()) {
    loaded.skip = "chromium is not on PATH (Debian: apt-get install chromium)";
    return loaded;
  }
  std::string directory = MakeScratchDirectory("web-page-browser");
  ChildRun maker;
  maker.executable = VANTOR_SAMPLE_BOARD;
  maker.arguments = {"--out", directory, "--days", "30", "--seed", "1996", "--history-days", "40"};
  maker.environment = {{"PATH", "/usr/bin:/bin"}};
  ChildResult made = RunVantor(maker);
  if (made.exitCode != 0) {
    loaded.failure = "the sample board was not made: " + made.errors;
    return loaded;
  }
  auto runOnBoard = [&](std::vector<std::string> arguments) {
    ChildRun run;
    run.arguments = std::move(arguments);
    run.directory = directory;
    run.environment = {{"PATH", "/usr/bin:/bin"},
                       {"HOME", directory},
                       {"SFPATH", "board"},
                       {"VANTOR_BBS_NAME", "Caf\xC3\xA9 Ol\xC3\xA9 BBS"}};
    return RunVantor(run);
  };
  ChildResult normal = runOnBoard({"--html=normal.html", "--history=history.jsonl"});
  ChildResult append = runOnBoard({"/A", "ALL", "--html=append.html"});
  ChildResult json = runOnBoard({"--json", "--history=history.jsonl"});
  std::optional<JsonValue> report = ParseJson(json.output);
  if (normal.exitCode != 0 || append.exitCode != 0 || json.exitCode != 0 || !report) {
    loaded.failure =
        "a run on the sample board failed: " + normal.errors + append.errors + json.errors;
    return loaded;
  }
  // The Colour files the report names, and the combined one beside them.
  std::string textDirectory;
  for (const JsonMember& kind : report->Find("bulletins")->members) {
    if (kind.second.kind == JsonValue::kNull) continue;
    std::string colour = kind.second.Find("colour")->string;
    loaded.colourForms.push_back(ReadWholeFile(colour));
    textDirectory = colour.substr(0, colour.rfind('/') + 1);
  }
  if (!Measure(chromium, directory, directory + "/normal.html", loaded)) return loaded;
  loaded.colourForms.push_back(ReadWholeFile(textDirectory + "ALL.CLR"));
  if (!Measure(chromium, directory, directory + "/append.html", loaded)) return loaded;

  WebPageFacts facts;
  facts.dateStamp.Assign("01-01-27");
  std::string everything = EveryColourAndByte();
  facts.bulletins[facts.bulletinCount++] = everything;
  WriteWholeFile(directory + "/everything.html", std::string(WriteWebPage(facts)));
  loaded.colourForms.push_back(everything);
  Measure(chromium, directory, directory + "/everything.html", loaded);
  return loaded;
}

class WebPageInBrowser : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { loaded_ = new Loaded(LoadInBrowser()); }
  static void TearDownTestSuite() {
    delete loaded_;
    loaded_ = nullptr;
  }
  void SetUp() override {
    if (!loaded_->skip.empty()) GTEST_SKIP() << loaded_->skip;
    ASSERT_EQ(loaded_->failure, "");
    ASSERT_EQ(Bulletins().size(), loaded_->colourForms.size());
    ASSERT_EQ(Bulletins().size(), 5u + 1u + 1u);
  }
  static const std::vector<JsonValue>& Bulletins() { return loaded_->bulletins; }
  static const std::string& ColourForm(std::size_t i) { return loaded_->colourForms[i]; }

  static Loaded* loaded_;
};

Loaded* WebPageInBrowser::loaded_ = nullptr;

TEST_F(WebPageInBrowser, EveryRowIsAsWideAsItsColumnsInCellsAndTheRowsMeet) {
  for (std::size_t i = 0; i < Bulletins().size(); ++i) {
    SCOPED_TRACE("bulletin " + std::to_string(i + 1));
    std::vector<std::string> expected = ShownRows(ColourForm(i));
    const std::vector<JsonValue>& rows = Bulletins()[i].Find("rows")->elements;
    ASSERT_EQ(rows.size(), expected.size());
    double firstTop = std::strtod(rows[0].Find("top")->number.c_str(), nullptr);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      SCOPED_TRACE("row " + std::to_string(r + 1));
      double width = std::strtod(rows[r].Find("width")->number.c_str(), nullptr);
      EXPECT_DOUBLE_EQ(width, kCellWidth * static_cast<double>(expected[r].size()));
      if (expected[r].empty()) continue;
      // Line height 1: each row one cell high, right below the one before.
      EXPECT_DOUBLE_EQ(std::strtod(rows[r].Find("height")->number.c_str(), nullptr), kCellHeight);
      EXPECT_DOUBLE_EQ(std::strtod(rows[r].Find("top")->number.c_str(), nullptr),
                       firstTop + kCellHeight * static_cast<double>(r));
    }
  }
}

TEST_F(WebPageInBrowser, EverySpanShowsThePaletteColoursOfItsClasses) {
  std::size_t pairsShown = 0;
  for (std::size_t i = 0; i < Bulletins().size(); ++i) {
    SCOPED_TRACE("bulletin " + std::to_string(i + 1));
    for (const JsonValue& span : Bulletins()[i].Find("spans")->elements) {
      const std::string& classes = span.Find("classes")->string;
      int foreground = -1;
      int background = -1;
      ASSERT_EQ(std::sscanf(classes.c_str(), "f%d b%d", &foreground, &background), 2) << classes;
      ASSERT_TRUE(foreground >= 0 && foreground < 16 && background >= 0 && background < 8)
          << classes;
      EXPECT_EQ(span.Find("color")->string, kPaletteRgb[foreground]) << classes;
      EXPECT_EQ(span.Find("background")->string, kPaletteRgb[background]) << classes;
      // The pairs of the last bulletin name their own colours.
      const std::string& text = span.Find("text")->string;
      if (i + 1 == Bulletins().size() && text.size() == 2 &&
          kHexDigits.find(text[0]) != std::string::npos && text[1] >= '0' && text[1] < '8') {
        EXPECT_EQ(span.Find("color")->string, kPaletteRgb[kHexDigits.find(text[0])]) << text;
        EXPECT_EQ(span.Find("background")->string, kPaletteRgb[text[1] - '0']) << text;
        ++pairsShown;
      }
    }
  }
  EXPECT_EQ(pairsShown, 16u * 8u);
}

TEST_F(WebPageInBrowser, EachBulletinReadsAsItsColourFormWithoutTheEscapes) {
  for (std::size_t i = 0; i < Bulletins().size(); ++i) {
    SCOPED_TRACE("bulletin " + std::to_string(i + 1));
    std::string expected;
    for (const std::string& row : ShownRows(ColourForm(i))) expected += Utf8Of(row) + "\n";
    EXPECT_EQ(Bulletins()[i].Find("text")->string, expected);
    EXPECT_EQ(Bulletins()[i].Find("stray")->string, "");  // every character is in a span
  }
}

TEST_F(WebPageInBrowser, NothingIsFetchedAndTheFontIsTheEmbeddedOne) {
  for (const JsonValue& page : loaded_->pages) {
    EXPECT_TRUE(page.Find("fetched")->elements.empty());
    for (const JsonValue& fetched : page.Find("fetched")->elements) {
      ADD_FAILURE() << "fetched " << fetched.string;
    }
    for (const JsonValue& refused : page.Find("refused")->elements) {
      ADD_FAILURE() << "the policy refused " << refused.string;
    }
    const std::vector<JsonValue>& fonts = page.Find("fonts")->elements;
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].string, "VANTOR CP437 loaded");
  }
}

}  // namespace
}  // namespace vantor::test
