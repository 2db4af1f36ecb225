/*
 * Converts between CP437 bytes and UTF-8. Outward, a byte's code point from the header's tables is
 * spelled as one to three UTF-8 bytes. Inward, the text is walked character by character: each is
 * decoded, checked and looked up as a byte, and the first that fails ends the whole conversion.
 */
#include "base/cp437.h"

namespace vantor {

std::size_t Cp437ToUtf8(unsigned char byte, char* out) {
  char32_t code = Cp437CodePoint(byte);
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | (code >> 6));
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  // Byte 0xB3 is U+2502 and becomes E2 94 82: the top 4 bits, then two groups of 6.
  out[0] = static_cast<char>(0xE0 | (code >> 12));
  out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (code & 0x3F));
  return 3;
}

namespace {

constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// The character that begins at `*at`, moving `*at` past it; kNoCharacter
// for a sequence that is not well-formed.
char32_t NextCharacter(std::string_view utf8, std::size_t* at) {
  unsigned char lead = static_cast<unsigned char>(utf8[(*at)++]);
  if (lead < 0x80) return lead;
  std::size_t following = 0;
  char32_t character = 0;
  char32_t least = 0;
  if (lead >= 0xC0 && lead < 0xE0) {
    following = 1;
    character = lead & 0x1F;
    least = 0x80;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    following = 2;
    character = lead & 0x0F;
    least = 0x800;
  } else if (lead >= 0xF0 && lead < 0xF8) {
    following = 3;
    character = lead & 0x07;
    least = 0x10000;
  } else {
    return kNoCharacter;  // a continuation byte, or no lead byte at all
  }
  for (; following != 0; --following) {
    if (*at == utf8.size()) return kNoCharacter;
    unsigned char next = static_cast<unsigned char>(utf8[*at]);
    if ((next & 0xC0) != 0x80) return kNoCharacter;
    character = (character << 6) | (next & 0x3F);
    ++*at;
  }
  // Only the shortest form counts: C1 81 decodes to 0x41, below the 0x80 that two bytes must
  // reach, so it is refused.
  if (character < least || character > 0x10FFFF) return kNoCharacter;
  if (character >= 0xD800 && character <= 0xDFFF) return kNoCharacter;
  return character;
}

// The byte that shows `character` and is no control byte, 0 when none.
char ShownByte(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<char>(character);
  if (character < 0x80) return 0;
  // The lookup covers bytes 128 to 255 only, so the glyph of a control byte, such as U+263A, gives
  // 0 too.
  return Cp437Byte(character);
}

}  // namespace

bool Cp437FromUtf8(std::string_view utf8, char* out, std::size_t capacity, std::size_t* length) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t character = NextCharacter(utf8, &at);
    // Tested before the write, so a text of exactly `capacity` characters still passes. On failure
    // `out` may already be partly filled.
    if (character == kNoCharacter || count == capacity) return false;
    char byte = ShownByte(character);
    if (byte == 0) return false;
    out[count++] = byte;
  }
  *length = count;
  return true;
}

}  // namespace vantor
