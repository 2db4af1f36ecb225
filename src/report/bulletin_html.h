// One bulletin's Colour form as the lines of an HTML <pre>, as a caller's
// terminal shows it: a line a row, and a <span> for each run of one colour
// pair, with a class per colour of the VGA palette (f0 to f15 for the
// foreground, b0 to b7 for the background). The bytes are read back from
// the program's own files but taken as untrusted: whatever they hold, the
// text is escaped, and only the SGR escapes change anything but the text.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/colours.h"
#include "report/bounded_text.h"

namespace vantor {

// The 16 colours of the VGA text palette, by colour number.
inline constexpr std::string_view kVgaColours[16] = {
    "#000000", "#AA0000", "#00AA00", "#AA5500", "#0000AA", "#AA00AA", "#00AAAA", "#AAAAAA",
    "#555555", "#FF5555", "#55FF55", "#FFFF55", "#5555FF", "#FF55FF", "#55FFFF", "#FFFFFF"};

// The backgrounds a terminal shows: the first eight colours.
constexpr int kBackgroundColours = 8;

// The colours the terminal writes in, as the SGR escapes set them. A
// bulletin begins light grey on black, as a terminal does after a reset;
// the colours carry on from row to row, as on the terminal.
struct TerminalColours {
  int foreground = kLightGrey;  // 0 to 7, as 30 to 37 set it
  int background = kBlack;      // 0 to 7, as 40 to 47 set it
  bool bold = false;
};

// The colour the text shows in: bold makes foreground x colour 8 + x.
constexpr int ShownForeground(TerminalColours colours) {
  return colours.bold ? colours.foreground + 8 : colours.foreground;
}

// Applies the parameters of one SGR escape (the bytes between ESC "[" and
// "m"): 0 or none resets, 1 is bold and 22 not, 30 to 37 and 39 set the
// foreground, 40 to 47 and 49 the background. The rest mean nothing a page
// of 16 colours shows (blink, underline, 256 colours, ...) and change
// nothing; the arguments of 38 and 48 are passed over with them, so that
// "38;5;1" is no bold.
void ApplySgr(TerminalColours& colours, std::string_view parameters);

// A control sequence (ECMA-48: ESC "[", parameter bytes, intermediate
// bytes, a final byte) at the start of `text`.
struct ControlSequence {
  // The bytes it takes, none when `text` does not begin with ESC "[". A
  // sequence broken off by a byte that has no place in it, or by the row's
  // end, takes the bytes before that byte.
  std::size_t length = 0;
  // Set for an SGR escape: final byte "m", no intermediate bytes, no
  // private parameters.
  bool sgr = false;
  std::string_view parameters;
};

ControlSequence ReadControlSequence(std::string_view text);

// The rows of the host's display of the file, which callers never see: the
// lead-in (0x0C 0x02 0x03) and the trailer (0x10), whatever escapes stand
// among their bytes. `row` is without its CR LF.
bool IsHostRow(std::string_view row);

// CP437 bytes as the UTF-8 of their characters, with &, < and > escaped.
// Every byte shows: the control bytes as their glyphs, byte 0 as a blank.
void AppendHtmlText(BoundedText& html, std::string_view cp437);

// The most bytes that AppendBulletinHtml writes for `colourBytes` bytes.
// A shown byte takes at most 5 ("&amp;"). A span (21 bytes to open, 7 to
// close) begins at a row's first shown byte, and within a row only after an
// SGR escape, at least 3 bytes; each row ends with a LF. So a row ended by
// CR LF with one shown byte is the most per byte: 21 + 5 + 7 + 1 bytes for
// 3; the last row, which may lack its CR LF, adds one more such row.
constexpr std::size_t BulletinHtmlBound(std::size_t colourBytes) {
  constexpr std::size_t kRowOfOneByte = 21 + 5 + 7 + 1;
  return colourBytes * ((kRowOfOneByte + 2) / 3) + kRowOfOneByte;
}

// Writes the lines of the <pre> of a bulletin's Colour form: each row (its
// bytes up to CR LF; a lone CR or LF is a byte of the row) as one line
// ending with LF, but the host's rows, which are left out whole; the
// escapes of rows left out still set the colours. Bytes that are neither
// an escape nor a row's end show as their characters; an ESC that begins
// no control sequence shows as its glyph, and every control sequence but
// SGR is left out.
void AppendBulletinHtml(BoundedText& html, std::string_view colourBytes);

}  // namespace vantor
