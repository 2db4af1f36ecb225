#include "report/utf8_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vantor {
namespace {

using namespace std::string_view_literals;

TEST(Utf8Text, ValidSequencesAreTheShortestFormsOfUnicodeScalarValues) {
  struct Row {
    std::string_view bytes;
    std::size_t length;  // of the sequence at byte 0; 0 for none
  };
  static constexpr Row kRows[] = {
      {"A", 1},
      {"\x7F", 1},
      {"\x80", 0},      // a continuation byte alone
      {"\xC2\x80", 2},  // U+0080, the first of two bytes
      {"\xC1\xBF", 0},  // overlong U+007F
      {"\xC0\x80", 0},  // overlong U+0000
      {"\xDF\xBF", 2},  // U+07FF
      {"\xC3", 0},      // cut short at the end
      {"\xC3"
       "A",
       0},                      // cut short by a byte that is no continuation
      {"\xE0\xA0\x80", 3},      // U+0800
      {"\xE0\x9F\xBF", 0},      // overlong U+07FF
      {"\xED\x9F\xBF", 3},      // U+D7FF, below the surrogates
      {"\xED\xA0\x80", 0},      // U+D800, a surrogate
      {"\xED\xBF\xBF", 0},      // U+DFFF
      {"\xEF\xBF\xBF", 3},      // U+FFFF
      {"\xE2\x82", 0},          // two of three bytes
      {"\xE2\x82\xC0", 0},      // a third byte that is no continuation
      {"\xF0\x90\x80\x80", 4},  // U+10000
      {"\xF0\x8F\xBF\xBF", 0},  // overlong U+FFFF
      {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF
      {"\xF4\x90\x80\x80", 0},  // above U+10FFFF
      {"\xF5\x80\x80\x80", 0},
      {"\xF8\x88\x80\x80\x80", 0},  // the old five-byte form
      {"\xFE", 0},
      {"\xFF", 0},
  };
  for (const Row& row : kRows) {
    EXPECT_EQ(ValidUtf8Length(row.bytes, 0), row.length) << testing::PrintToString(row.bytes);
  }
}

std::string PosixText(std::string_view bytes, bool* replaced) {
  std::string out(bytes.size() * kMaxUtf8PerByte, '\0');
  out.resize(PosixBytesToUtf8(bytes, out.data(), replaced));
  return out;
}

TEST(Utf8Text, EachByteOfAPathThatIsNotValidUtf8BecomesOneReplacementCharacter) {
  struct Row {
    std::string_view bytes;
    std::string_view utf8;
    bool replaced;
  };
  static constexpr Row kRows[] = {
      {"", "", false},
      {"/srv/board/TEXT/", "/srv/board/TEXT/", false},
      {"/srv/Caf\xC3\xA9/\xF0\x9F\x98\x80", "/srv/Caf\xC3\xA9/\xF0\x9F\x98\x80", false},
      {"\x01\x1F\x7F", "\x01\x1F\x7F", false},     // controls are valid; escaping is the writer's
      {"/srv/Caf\xE9/", "/srv/Caf\uFFFD/", true},  // Latin-1
      {"\x82MODEM", "\uFFFDMODEM", true},          // CP437
      {"\xE2\x82/", "\uFFFD\uFFFD/", true},        // each byte of a cut sequence
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD", true},
      {"\xC0\xAF", "\uFFFD\uFFFD", true},  // an overlong "/"
      {"a\xFF\xC3\xA9\xFF", "a\uFFFD\xC3\xA9\uFFFD", true},
      {"\xC3", "\uFFFD", true},
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD", true},
  };
  for (const Row& row : kRows) {
    bool replaced = false;
    EXPECT_EQ(PosixText(row.bytes, &replaced), row.utf8) << testing::PrintToString(row.bytes);
    EXPECT_EQ(replaced, row.replaced) << testing::PrintToString(row.bytes);
  }
  bool replaced = true;
  PosixText("clean", &replaced);
  EXPECT_TRUE(replaced) << "the flag gathers over several paths and is never cleared";
}

TEST(Utf8Text, Cp437NamesBecomeTheUtf8OfTheirCharacters) {
  struct Row {
    std::string_view bytes;
    std::string_view utf8;
  };
  static constexpr Row kRows[] = {
      {"MODEM.BBS", "MODEM.BBS"},
      {"G\x82N\x82RAL", "G\u00E9N\u00E9RAL"},
      {"\xB3\xC4\xFE", "\u2502\u2500\u25A0"},
      {"\x01\x7F", "\u263A\u2302"},  // the screen font's glyphs, as the screen shows them
      {"\xC3\xA9", "\u251C\u2310"},  // UTF-8 bytes in VANTOR.CFG are two CP437 characters
  };
  for (const Row& row : kRows) {
    std::string out(row.bytes.size() * kMaxUtf8PerByte, '\0');
    out.resize(Cp437TextToUtf8(row.bytes, out.data()));
    EXPECT_EQ(out, row.utf8) << testing::PrintToString(row.bytes);
  }
}

}  // namespace
}  // namespace vantor
