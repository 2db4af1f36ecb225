// The run as one self-contained HTML5 page: the board's name and the run
// date, every bulletin the run wrote made from the bytes of its Colour form,
// and a table of the 84 counts for screen readers and search engines. The
// page loads nothing and runs nothing: its style is inline, its font (every
// CP437 glyph in one cell width) a data URL, and its Content-Security-Policy
// allows nothing more.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/byte_string.h"
#include "log/statistics.h"

namespace vantor {

inline constexpr std::string_view kWebPagePolicy =
    "default-src 'none'; style-src 'unsafe-inline'; font-src data:";

// The most bulletins a page shows, and the most bytes their Colour forms
// hold together: several times those of the longest bulletins a run writes.
constexpr int kWebPageBulletins = 8;
constexpr std::size_t kWebPageColourBytes = 32 * 1024;

struct WebPageFacts {
  ByteString dateStamp;  // as the bulletins show it
  ByteString boardName;  // CP437, as the bulletins show it; empty for none
  RunStatisticsRecord statistics;
  // The bytes of each bulletin's Colour form, in the order they are shown.
  std::string_view bulletins[kWebPageBulletins];
  int bulletinCount = 0;
};

// The longest page: the markup, the font, the title twice and the table
// with every text at its capacity in the bytes that take the most room, and
// the bulletins' Colour bytes at their most.
std::size_t WebPageBound();

// Writes the page of `facts` into the process-wide page buffer, which holds
// the longest page, and gives it; empty when the bulletins hold more than
// kWebPageColourBytes together, or more than kWebPageBulletins are given.
std::string_view WriteWebPage(const WebPageFacts& facts);

}  // namespace vantor
