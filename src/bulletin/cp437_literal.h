// Bulletin texts are written in the source as the characters they show and
// turned into their CP437 bytes when the program is compiled: "│ ┌"_cp437 is
// the three bytes B3 20 DA. A character outside the bulletins' set does not
// compile.
#pragma once

#include <cstddef>
#include <string_view>

namespace vantor {

// The CP437 byte of a box-drawing character or the bullet, 0 for others.
constexpr char Cp437Byte(char32_t character) {
  switch (character) {
    case U'╒':
      return '\xD5';
    case U'╕':
      return '\xB8';
    case U'╞':
      return '\xC6';
    case U'╡':
      return '\xB5';
    case U'╘':
      return '\xD4';
    case U'╛':
      return '\xBE';
    case U'═':
      return '\xCD';
    case U'│':
      return '\xB3';
    case U'┌':
      return '\xDA';
    case U'┐':
      return '\xBF';
    case U'├':
      return '\xC3';
    case U'┤':
      return '\xB4';
    case U'└':
      return '\xC0';
    case U'┘':
      return '\xD9';
    case U'─':
      return '\xC4';
    case U'■':
      return '\xFE';
    default:
      return 0;
  }
}

template <std::size_t N>
struct Cp437Literal {
  char bytes[N] = {};
  std::size_t length = 0;

  // Decodes the UTF-8 of the literal; only ASCII and three-byte sequences
  // occur in the bulletins' set.
  consteval Cp437Literal(const char (&utf8)[N]) {
    for (std::size_t i = 0; i + 1 < N;) {
      auto lead = static_cast<unsigned char>(utf8[i]);
      if (lead < 0x80) {
        bytes[length++] = utf8[i++];
        continue;
      }
      if ((lead & 0xF0) != 0xE0 || i + 3 >= N) throw "not a character of the bulletins";
      char32_t character = (static_cast<char32_t>(lead & 0x0F) << 12) |
                           (static_cast<char32_t>(utf8[i + 1] & 0x3F) << 6) |
                           static_cast<char32_t>(utf8[i + 2] & 0x3F);
      char byte = Cp437Byte(character);
      if (byte == 0) throw "not a character of the bulletins";
      bytes[length++] = byte;
      i += 3;
    }
  }
};

template <Cp437Literal Text>
constexpr std::string_view operator""_cp437() {
  return {Text.bytes, Text.length};
}

}  // namespace vantor
