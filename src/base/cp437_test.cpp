#include "base/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace vantor {
namespace {

std::string Utf8Of(unsigned char byte) {
  char out[3];
  return std::string(out, Cp437ToUtf8(byte, out));
}

TEST(Cp437, ShowsEachByteAsTheScreenFontDrawsIt) {
  struct Row {
    unsigned char byte;
    const char* utf8;
  };
  static constexpr Row kRows[] = {
      {0x00, " "},      {0x01, "\u263A"}, {0x07, "\u2022"}, {0x1F, "\u25BC"}, {' ', " "},
      {'A', "A"},       {'~', "~"},       {0x7F, "\u2302"}, {0x80, "\u00C7"}, {0x9B, "\u00A2"},
      {0xB3, "\u2502"}, {0xB8, "\u2555"}, {0xBE, "\u255B"}, {0xC4, "\u2500"}, {0xCD, "\u2550"},
      {0xD4, "\u2558"}, {0xD5, "\u2552"}, {0xDB, "\u2588"}, {0xE1, "\u00DF"}, {0xFE, "\u25A0"},
      {0xFF, "\u00A0"},
  };
  for (const Row& row : kRows) EXPECT_EQ(Utf8Of(row.byte), row.utf8) << "byte " << int(row.byte);
}

}  // namespace
}  // namespace vantor
