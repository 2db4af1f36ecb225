// Code page 437, the one table of the program. The console's cells and the
// bulletins hold CP437 bytes: the terminal mirror and the text dump show
// them as UTF-8, and the bulletin and console texts in the source are
// written as the characters they show and turned into their bytes when the
// program is compiled (base/cp437_literal.h). The web page's font holds the
// glyphs of these characters: after a change here, tools/make_web_font.py
// writes report/web_font.h anew (a unit test holds the two together).
#pragma once

#include <cstddef>
#include <string_view>

namespace vantor {

// Bytes 0 to 31: the glyphs of the screen font (byte 0 shows as a blank).
inline constexpr char16_t kCp437Low[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Bytes 128 to 255.
inline constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// The character a DOS screen shows for `byte`: the graphic glyphs for the
// control bytes 1 to 31 and 127, a blank for byte 0.
constexpr char32_t Cp437CodePoint(unsigned char byte) {
  if (byte < 32) return kCp437Low[byte];
  if (byte == 127) return 0x2302;
  if (byte < 128) return byte;
  return kCp437High[byte - 128];
}

// The byte from 128 to 255 that shows `character`, 0 when none does: how a
// text in the source becomes the bytes of a bulletin or the console.
constexpr char Cp437Byte(char32_t character) {
  for (int i = 0; i < 128; ++i) {
    if (kCp437High[i] == character) return static_cast<char>(128 + i);
  }
  return 0;
}

// Writes the UTF-8 form of `byte` to `out` (room for 3 bytes); returns its
// length, 1 to 3.
std::size_t Cp437ToUtf8(unsigned char byte, char* out);

// Why a text was refused, by its first character that fails.
struct Cp437Refusal {
  enum class Kind { kNone, kNotUtf8, kTooManyCharacters, kNotInCodePage, kControlCode };
  Kind kind = Kind::kNone;
  std::size_t byte = 0;       // kNotUtf8: the place, from 1, of the byte that begins no character
  std::size_t character = 0;  // the character's place, from 1; kTooManyCharacters: how many
                              // the text has, each byte that begins no character counted as one
  std::string_view text;      // kNotInCodePage, kControlCode: that character's bytes
};

// Turns a UTF-8 text into the CP437 bytes that show it, one byte a
// character, into `out` (room for `capacity`); gives false, with `*length`
// unspecified, for a text that is not well-formed UTF-8 (an overlong form, a
// surrogate, a cut sequence, a stray continuation byte), has more than
// `capacity` characters, or holds a character CP437 has not, or has only as
// a control byte (0x00 to 0x1F and 0x7F, their screen glyphs included), and
// then tells why in `*refusal` when one is given.
// Characters are taken as given: a letter and a combining accent are two.
bool Cp437FromUtf8(std::string_view utf8, char* out, std::size_t capacity, std::size_t* length,
                   Cp437Refusal* refusal = nullptr);

// Cells that show nothing: a blank, or byte 0, which the screen shows as one.
inline bool IsBlankCell(char byte) { return byte == ' ' || byte == '\0'; }

}  // namespace vantor
