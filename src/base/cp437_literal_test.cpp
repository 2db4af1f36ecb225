// The texts in the source against the bytes they must give: every character
// that code page 437 shows, through the screen's own table the other way.
#include "base/cp437_literal.h"

#include <gtest/gtest.h>

#include <string>

#include "base/cp437.h"

namespace vantor {
namespace {

std::string Utf8Of(unsigned char byte) {
  char out[3];
  return std::string(out, Cp437ToUtf8(byte, out));
}

std::string Decoded(std::string_view utf8) {
  std::string bytes(utf8.size(), '\0');
  long length = DecodeCp437Text(utf8, bytes.data());
  return length < 0 ? "(refused)" : bytes.substr(0, static_cast<std::size_t>(length));
}

TEST(Cp437Literal, EveryByteComesBackFromTheCharacterItShows) {
  for (int byte = 32; byte < 256; ++byte) {
    if (byte == 127) continue;  // shown as a house, written as DEL
    std::string utf8 = Utf8Of(static_cast<unsigned char>(byte));
    EXPECT_EQ(Decoded(utf8), std::string(1, static_cast<char>(byte))) << "byte " << byte;
  }
}

TEST(Cp437Literal, TextsGiveTheirBytesAndOtherCharactersAreRefused) {
  struct Case {
    std::string_view utf8;
    std::string_view bytes;
  };
  const Case kCases[] = {
      {"│ ┌ Total: ■-", "\xB3 \xDA Total: \xFE-"},
      {"╒═╕╞╡╘╛", "\xD5\xCD\xB8\xC6\xB5\xD4\xBE"},
      {"├─┤└┘┐", "\xC3\xC4\xB4\xC0\xD9\xBF"},
      {"Ç é ß", "\x80 \x82 \xE1"},  // two-byte UTF-8
      {"", ""},
      {"€", "(refused)"},         // no CP437 byte
      {"\xE2\x94", "(refused)"},  // cut short
      {"\xB3", "(refused)"},      // a CP437 byte is not UTF-8
      {"😀", "(refused)"},         // four-byte UTF-8
  };
  for (const Case& c : kCases) EXPECT_EQ(Decoded(c.utf8), c.bytes) << c.utf8;
  // The literal is the same decoding, made by the compiler.
  static_assert("│ ┌ Total: ■-"_cp437 == "\xB3 \xDA Total: \xFE-");
  static_assert(""_cp437.empty());
}

}  // namespace
}  // namespace vantor
