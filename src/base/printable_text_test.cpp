/*
 * Tests the shown form of outside text from three sides: a table of texts with the form expected
 * for each, a sweep over byte sequences whose shown form is turned back into bytes, and buffers
 * too small for the whole text. The way back is a small decoder written here, which does not call
 * the code under test. So a form that hides a control but loses its bytes fails as well.
 */
#include "base/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vantor {
namespace {

using namespace std::string_view_literals;

std::string Printable(std::string_view text) {
  // A byte becomes at most four, so a text of up to 256 bytes is shown here uncut.
  FixedBytes<1024> out;
  AppendPrintable(out, text);
  return std::string(out.View());
}

TEST(PrintableText, ShowsWhatCouldSteerATerminalAsEscapes) {
  struct Row {
    const char* what;
    std::string_view text;
    std::string_view shown;
  };
  // Rows set the ends of escaped ranges against characters just outside them, such as U+200F and
  // U+2010, to catch a range that is off by one. The sv suffix keeps the text going past its NUL,
  // and the split literal keeps the digits 31 out of the \x9B escape.
  static constexpr Row kRows[] = {
      {"a plain path", "/srv/board/TEXT/", "/srv/board/TEXT/"},
      {"letters and symbols of UTF-8", "/srv/Caf\u00E9/\u2550\U0001F600",
       "/srv/Caf\u00E9/\u2550\U0001F600"},
      {"a no-break space, just past the C1 controls", "\u00A0", "\u00A0"},
      {"NUL, tab, ESC and DEL", "a\0b\tc\x1b[2Jd\x7F"sv, "a\\x00b\\x09c\\x1B[2Jd\\x7F"},
      {"CSI as a byte of its own",
       "\x9B"
       "31m",
       "\\x9B31m"},
      {"CSI, OSC and ST as characters", "\u009B31m\u009D52;c;aGk=\u009C",
       "\\u{009B}31m\\u{009D}52;c;aGk=\\u{009C}"},
      {"the first and last C1 control", "\u0080\u009F", "\\u{0080}\\u{009F}"},
      {"right-to-left override", "TXT.\u202Eexe", "TXT.\\u{202E}exe"},
      {"each formatting control", "\u061C\u200B\u200F\u202A\u202E\u2060\u2069\uFEFF",
       "\\u{061C}\\u{200B}\\u{200F}\\u{202A}\\u{202E}\\u{2060}\\u{2069}\\u{FEFF}"},
      {"the neighbours of the formatting controls", "\u061B\u200A\u2010\u2029\u202F\u205F\u206A",
       "\u061B\u200A\u2010\u2029\u202F\u205F\u206A"},
      {"a backslash, and text that looks like an escape", "C:\\SF\\x41", "C:\\\\SF\\\\x41"},
      {"Latin-1 and CP437 bytes", "Caf\xE9 \x82", "Caf\\xE9 \\x82"},
      {"an overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
      {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"a sequence cut by the end", "ab\xE2\x82", "ab\\xE2\\x82"},
  };
  for (const Row& row : kRows) EXPECT_EQ(Printable(row.text), row.shown) << row.what;
}

// Reads the shown text back; empty when it is not what AppendPrintable
// writes (a backslash that begins no escape, an escaped character that
// needed none).
std::string ReadBack(std::string_view shown) {
  std::string text;
  for (std::size_t at = 0; at < shown.size();) {
    if (shown[at] != '\\') {
      text += shown[at++];
      continue;
    }
    if (shown.substr(at, 2) == "\\\\") {
      text += '\\';
      at += 2;
    } else if (shown.substr(at, 2) == "\\x" && at + 4 <= shown.size()) {
      text += static_cast<char>(std::stoi(std::string(shown.substr(at + 2, 2)), nullptr, 16));
      at += 4;
    } else if (shown.substr(at, 3) == "\\u{" && at + 8 <= shown.size() && shown[at + 7] == '}') {
      char32_t code =
          static_cast<char32_t>(std::stoi(std::string(shown.substr(at + 3, 4)), nullptr, 16));
      if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
      } else {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      }
      text += static_cast<char>(0x80 | (code & 0x3F));
      at += 8;
    } else {
      // The sweep's texts are two or three bytes long, so this marker equals none of them.
      return "<not an escape>";
    }
  }
  return text;
}

// Every byte alone, and every two-byte and three-byte sequence that starts
// with a lead byte: nothing that could steer a terminal is left raw, and the
// text is told exactly by what is shown.
TEST(PrintableText, LeavesNoControlRawAndCanBeReadBack) {
  auto leavesNothingRaw = [](const std::string& shown) {
    for (unsigned char byte : shown) {
      if (byte < 0x20 || byte == 0x7F) return false;
    }
    // The C1 controls are looked for as whole sequences, since the byte 0x9B alone is also a
    // proper continuation byte, as in D1 9B.
    for (std::string_view raw : {"\u009B"sv, "\u009D"sv, "\u009C"sv, "\u0085"sv, "\u202E"sv,
                                 "\u2066"sv, "\uFEFF"sv, "\u200B"sv}) {
      if (shown.find(raw) != std::string::npos) return false;
    }
    return true;
  };
  for (int first = 0; first < 256; ++first) {
    for (int second = 0x80; second < 0xC0; ++second) {
      // With -1 the text stays at two bytes, which cuts longer sequences short. The other values
      // complete controls such as E2 80 8F (U+200F), E2 80 AE (U+202E) and EF BB BF (U+FEFF).
      for (int third : {-1, 0x80, 0x8F, 0x9F, 0xA0, 0xAE, 0xBF}) {
        std::string text{static_cast<char>(first), static_cast<char>(second)};
        if (third >= 0) text += static_cast<char>(third);
        std::string shown = Printable(text);
        ASSERT_TRUE(leavesNothingRaw(shown)) << testing::PrintToString(text) << " as " << shown;
        ASSERT_EQ(ReadBack(shown), text) << testing::PrintToString(text) << " as " << shown;
      }
    }
  }
}

TEST(PrintableText, WhatDoesNotFitIsLeftOutWholeFromAPieceOn) {
  // Four bytes are free: c takes one, and the escape needs four where three are left. The d after
  // it would fit but is left out too.
  FixedBytes<6> cutAtTheEscape("ab");
  AppendPrintable(cutAtTheEscape,
                  "c\x1b"
                  "d");
  EXPECT_EQ(cutAtTheEscape.View(), "abc");
  // Five bytes are free: the escape takes four, and the one left is too few for the three bytes of
  // U+2550.
  FixedBytes<8> cutAtTheCharacter("abc");
  AppendPrintable(cutAtTheCharacter, "\x1b\u2550");
  EXPECT_EQ(cutAtTheCharacter.View(), "abc\\x1B");
}

}  // namespace
}  // namespace vantor
