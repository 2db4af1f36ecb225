/*
 * Checks both directions of the code page 437 conversion against tables of literal rows: bytes to
 * the UTF-8 they show, and UTF-8 back to bytes or a refusal. Two small helpers wrap the buffer
 * calls so that a row compares as one string. The last test calls the decoder directly, because it
 * also compares the details of the refusal. Nothing is shared between the tests.
 */
#include "base/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace vantor {
namespace {

std::string Utf8Of(unsigned char byte) {
  char out[3];
  // No terminator is written to the buffer, so the returned length bounds the string. The call is
  // an argument and so fills `out` before the constructor copies from it.
  return std::string(out, Cp437ToUtf8(byte, out));
}

TEST(Cp437, ShowsEachByteAsTheScreenFontDrawsIt) {
  struct Row {
    unsigned char byte;
    const char* utf8;
  };
  // The rows reach all three encoded lengths: 'A' is one byte, 0x9B two, and 0xB3 three (U+2502
  // becomes E2 94 82).
  static constexpr Row kRows[] = {
      {0x00, " "},      {0x01, "\u263A"}, {0x07, "\u2022"}, {0x1F, "\u25BC"}, {' ', " "},
      {'A', "A"},       {'~', "~"},       {0x7F, "\u2302"}, {0x80, "\u00C7"}, {0x9B, "\u00A2"},
      {0xB3, "\u2502"}, {0xB8, "\u2555"}, {0xBE, "\u255B"}, {0xC4, "\u2500"}, {0xCD, "\u2550"},
      {0xD4, "\u2558"}, {0xD5, "\u2552"}, {0xDB, "\u2588"}, {0xE1, "\u00DF"}, {0xFE, "\u25A0"},
      {0xFF, "\u00A0"},
  };
  for (const Row& row : kRows) EXPECT_EQ(Utf8Of(row.byte), row.utf8) << "byte " << int(row.byte);
}

// The CP437 bytes of a UTF-8 text, or "refused".
std::string Cp437Of(std::string_view utf8, std::size_t capacity) {
  // `capacity` must not exceed these 8 bytes, since the decoder trusts it as the room in `out`.
  char out[8];
  std::size_t length = 0;
  if (!Cp437FromUtf8(utf8, out, capacity, &length)) return "refused";
  return std::string(out, length);
}

TEST(Cp437, FromUtf8TakesOnlyWellFormedTextThatShowsWithoutControlBytes) {
  struct Row {
    const char* what;
    std::string_view utf8;
    std::string cp437;
  };
  // The byte 0 row gives its length, as a view made from the plain literal would end at the NUL.
  // "\xC3" and "A" are split because a hex escape would take the A as another digit.
  const Row kRows[] = {
      {"empty", "", ""},
      {"ASCII, blanks kept", " A~ ", " A~ "},
      {"letters of the high half", "Caf\u00E9\u00D1", "Caf\x82\xA5"},
      {"box and block characters", "\u2550\u2588\u25A0", "\xCD\xDB\xFE"},
      {"no-break space", "\u00A0", "\xFF"},
      {"at the capacity", "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9",
       "\x82\x82\x82\x82\x82\x82\x82\x82"},
      {"past the capacity", "123456789", "refused"},
      {"a control byte", "A\tB", "refused"},
      {"byte 0", std::string_view("A\0B", 3), "refused"},
      {"DEL", "A\x7F", "refused"},
      {"the glyph of a control byte", "\u263A", "refused"},
      {"the glyph of 0x14", "\u00B6", "refused"},
      {"the glyph of DEL", "\u2302", "refused"},
      {"not in the code page", "\u20AC", "refused"},
      {"a combining accent", "e\u0301", "refused"},
      {"beyond the code page's plane", "\U0001F600", "refused"},
      {"overlong NUL", "\xC0\x80", "refused"},
      {"overlong A", "\xC1\x81", "refused"},
      {"overlong three-byte e-acute", "\xE0\x83\xA9", "refused"},
      {"overlong four-byte", "\xF0\x80\x83\xA9", "refused"},
      {"a surrogate", "\xED\xA0\x80", "refused"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "refused"},
      {"a lead byte past 0xF4", "\xF8\x88\x80\x80\x80", "refused"},
      {"cut two-byte", "A\xC3", "refused"},
      {"cut three-byte", "\xE2\x95", "refused"},
      {"lead byte then ASCII",
       "\xC3"
       "A",
       "refused"},
      {"stray continuation byte", "A\xA9", "refused"},
      {"Latin-1 byte", "Caf\xE9", "refused"},
  };
  for (const Row& row : kRows) EXPECT_EQ(Cp437Of(row.utf8, 8), row.cp437) << row.what;
}

// The first character that fails, with its place, tells why a text was
// refused.
TEST(Cp437, FromUtf8TellsTheFirstCharacterThatFails) {
  using Kind = Cp437Refusal::Kind;
  struct Row {
    std::string_view utf8;
    Kind kind;
    std::size_t byte, character;
    std::string_view text;
  };
  // Places count from 1: after two two-byte characters the lone C3 is byte 5 but character 3. With
  // room for 8, "12345678\xFF\xFE" stops at the ninth and counts each bad byte as one, giving 10.
  // The last row also has nine characters, but its first one fails before the room runs out.
  const Row kRows[] = {
      {"Caf\u00E9", Kind::kNone, 0, 0, ""},
      {"ab\u00F8\u20AC", Kind::kNotInCodePage, 0, 3, "\u00F8"},
      {"a\u263A\u00F8", Kind::kControlCode, 0, 2, "\u263A"},
      {"\x1b[2J", Kind::kControlCode, 0, 1, "\x1b"},
      {"\u00E9\u00E9\xC3", Kind::kNotUtf8, 5, 3, ""},
      {"ab\xED\xA0\x80", Kind::kNotUtf8, 3, 3, ""},
      {"123456789\u00F8", Kind::kTooManyCharacters, 0, 10, ""},
      {"12345678\xFF\xFE", Kind::kTooManyCharacters, 0, 10, ""},
      {"\u00F8"
       "2345678"
       "9",
       Kind::kNotInCodePage, 0, 1, "\u00F8"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(testing::PrintToString(row.utf8));
    char out[8];
    std::size_t length = 0;
    // Starts with stale values so that the accepted row proves a success resets every field.
    Cp437Refusal refusal{Kind::kControlCode, 9, 9, "stale"};
    EXPECT_EQ(Cp437FromUtf8(row.utf8, out, sizeof out, &length, &refusal), row.kind == Kind::kNone);
    EXPECT_EQ(refusal.kind, row.kind);
    EXPECT_EQ(refusal.byte, row.byte);
    EXPECT_EQ(refusal.character, row.character);
    EXPECT_EQ(refusal.text, row.text);
  }
}

}  // namespace
}  // namespace vantor
