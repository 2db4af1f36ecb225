// Bulletin and console texts are written in the source as the characters
// they show and turned into their CP437 bytes when the program is compiled:
// "│ ┌"_cp437 is the three bytes B3 20 DA. A character that code page 437
// cannot show does not compile.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/cp437.h"

namespace vantor {

// Decodes UTF-8 `utf8` into CP437 bytes at `out` (room for utf8.size()
// bytes): ASCII stays as it is, every other character becomes the byte of
// the table that shows it. Gives the number of bytes, or -1 for a sequence
// that is not UTF-8 of a character with a CP437 byte.
constexpr long DecodeCp437Text(std::string_view utf8, char* out) {
  long length = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t count = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
    if (count == 0 || i + count > utf8.size()) return -1;
    if (count == 1) {
      out[length++] = utf8[i++];
      continue;
    }
    char32_t character = lead & (count == 2 ? 0x1F : 0x0F);
    for (std::size_t k = 1; k < count; ++k) {
      auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return -1;
      character = (character << 6) | (next & 0x3F);
    }
    char byte = Cp437Byte(character);
    if (byte == 0) return -1;
    out[length++] = byte;
    i += count;
  }
  return length;
}

template <std::size_t N>
struct Cp437Literal {
  char bytes[N] = {};
  std::size_t length = 0;

  consteval Cp437Literal(const char (&utf8)[N]) {
    long decoded = DecodeCp437Text(std::string_view(utf8, N - 1), bytes);
    if (decoded < 0) throw "not a character of code page 437";
    length = static_cast<std::size_t>(decoded);
  }
};

template <Cp437Literal Text>
constexpr std::string_view operator""_cp437() {
  return {Text.bytes, Text.length};
}

}  // namespace vantor
