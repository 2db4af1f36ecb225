// The web page of untrusted bulletin bytes: the input is a count byte (1 to
// 8 bulletins), then the bytes, cut into that many bulletins; the board's
// name is the first bytes. The page must be whole within its bound (or
// refused when the bulletins are too long), hold only its own markup, and
// each bulletin's <pre> must read as an independent reading of the rows
// gives them: CR LF ends a row, the host's rows are left out, control
// sequences (ESC "[", parameter, intermediate and final bytes, or up to the
// byte that breaks one off) are taken out, every other byte is its CP437
// character; each line a run of spans of distinct classes in the palette.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp437.h"
#include "fuzz_check.h"
#include "json_parser.h"
#include "report/web_page.h"

namespace {

// The row without its control sequences.
std::string Shown(std::string_view row) {
  std::string shown;
  for (std::size_t at = 0; at < row.size();) {
    if (row[at] == '\x1B' && at + 1 < row.size() && row[at + 1] == '[') {
      std::size_t end = at + 2;
      auto in = [&](int low, int high) {
        return end < row.size() && static_cast<unsigned char>(row[end]) >= low &&
               static_cast<unsigned char>(row[end]) <= high;
      };
      while (in(0x30, 0x3F)) ++end;
      while (in(0x20, 0x2F)) ++end;
      if (in(0x40, 0x7E)) ++end;
      at = end;
      continue;
    }
    shown += row[at++];
  }
  return shown;
}

std::string ExpectedText(std::string_view bulletin) {
  std::string text;
  while (!bulletin.empty()) {
    std::size_t end = bulletin.find("\r\n");
    std::string_view row = bulletin.substr(0, end);
    bulletin.remove_prefix(end == std::string_view::npos ? bulletin.size() : end + 2);
    std::string shown = Shown(row);
    if (shown == "\x0C\x02\x03" || shown == "\x10") continue;
    for (char byte : shown) {
      vantor::test::PutUtf8(text, vantor::Cp437CodePoint(static_cast<unsigned char>(byte)));
    }
    text += '\n';
  }
  return text;
}

// Reads the lines of one <pre> back: each a run of spans of classes
// "fN bM" in the palette, no two in a row alike, their text escaped; gives
// the text, or "\x01" for markup that is not of that form.
std::string TextOfPre(std::string_view html) {
  const std::string_view kBad = "\x01";
  std::string text;
  std::string previous;
  while (!html.empty()) {
    if (html[0] == '\n') {
      text += '\n';
      previous.clear();
      html.remove_prefix(1);
      continue;
    }
    const std::string_view start = "<span class=\"f";
    if (html.substr(0, start.size()) != start) return std::string(kBad);
    std::size_t close = html.find("\">");
    if (close == std::string_view::npos) return std::string(kBad);
    std::string classes(html.substr(start.size() - 1, close - start.size() + 1));
    int foreground = -1;
    int background = -1;
    char rest = 0;
    if (std::sscanf(classes.c_str(), "f%d b%d%c", &foreground, &background, &rest) != 2 ||
        foreground < 0 || foreground > 15 || background < 0 || background > 7 ||
        classes != "f" + std::to_string(foreground) + " b" + std::to_string(background) ||
        classes == previous) {
      return std::string(kBad);
    }
    previous = classes;
    html.remove_prefix(close + 2);
    std::size_t end = html.find("</span>");
    if (end == std::string_view::npos || end == 0) return std::string(kBad);
    std::string_view inside = html.substr(0, end);
    html.remove_prefix(end + 7);
    for (std::size_t i = 0; i < inside.size(); ++i) {
      if (inside[i] == '<' || inside[i] == '>') return std::string(kBad);
      if (inside[i] != '&') {
        text += inside[i];
        continue;
      }
      std::string_view entity = inside.substr(i, 5);
      if (entity.substr(0, 4) == "&lt;") {
        text += '<';
        i += 3;
      } else if (entity.substr(0, 4) == "&gt;") {
        text += '>';
        i += 3;
      } else if (entity == "&amp;") {
        text += '&';
        i += 4;
      } else {
        return std::string(kBad);
      }
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int count = 1 + data[0] % vantor::kWebPageBulletins;
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

  static auto facts = std::make_unique<vantor::WebPageFacts>();
  *facts = vantor::WebPageFacts();
  facts->dateStamp.Assign("07-04-96");
  facts->boardName.Assign(input.substr(0, 40));
  std::size_t part = input.size() / static_cast<std::size_t>(count);
  for (int i = 0; i < count; ++i) {
    std::size_t begin = part * static_cast<std::size_t>(i);
    facts->bulletins[i] = input.substr(begin, i + 1 == count ? std::string_view::npos : part);
  }
  facts->bulletinCount = count;

  std::string_view page = vantor::WriteWebPage(*facts);
  if (input.size() > vantor::kWebPageColourBytes) {
    FUZZ_CHECK(page.empty());
    return 0;
  }
  FUZZ_CHECK(!page.empty() && page.size() <= vantor::WebPageBound());
  FUZZ_CHECK(page.find("<script") == std::string_view::npos);
  const std::string_view open = "<pre class=\"bulletin\">\n";
  std::size_t at = 0;
  for (int i = 0; i < count; ++i) {
    at = page.find(open, at);
    FUZZ_CHECK(at != std::string_view::npos);
    at += open.size();
    std::size_t end = page.find("</pre>\n", at);
    FUZZ_CHECK(end != std::string_view::npos);
    FUZZ_CHECK(TextOfPre(page.substr(at, end - at)) == ExpectedText(facts->bulletins[i]));
    at = end;
  }
  FUZZ_CHECK(page.find(open, at) == std::string_view::npos);
  return 0;
}
