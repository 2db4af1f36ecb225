#include "report/utf8_text.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vantor
