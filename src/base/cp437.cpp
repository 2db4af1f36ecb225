#include "base/cp437.h"

#include "base/utf8.h"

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

// Whether `character` is the glyph CP437 draws for a control byte (0x01 to
// 0x1F, 0x7F); byte 0 shows as a blank, which stays a blank.
bool IsControlGlyph(char32_t character) {
  if (character == 0x2302) return true;
  for (int byte = 1; byte < 32; ++byte) {
    if (kCp437Low[byte] == character) return true;
  }
  return false;
}

// The characters of `utf8` from `at` on, each byte that begins no valid
// sequence counted as one.
std::size_t CharactersFrom(std::string_view utf8, std::size_t at) {
  std::size_t count = 0;
  for (; at < utf8.size(); ++count) {
    std::size_t length = DecodeUtf8(utf8, at).length;
    at += length == 0 ? 1 : length;
  }
  return count;
}

bool Refuse(Cp437Refusal* refusal, Cp437Refusal why) {
  if (refusal != nullptr) *refusal = why;
  return false;
}

}  // namespace

bool Cp437FromUtf8(std::string_view utf8, char* out, std::size_t capacity, std::size_t* length,
                   Cp437Refusal* refusal) {
  using Kind = Cp437Refusal::Kind;
  std::size_t count = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    if (count == capacity) {
      return Refuse(refusal, {Kind::kTooManyCharacters, 0, count + CharactersFrom(utf8, at), {}});
    }
    Utf8Character character = DecodeUtf8(utf8, at);
    if (character.length == 0) return Refuse(refusal, {Kind::kNotUtf8, at + 1, count + 1, {}});
    std::string_view bytes = utf8.substr(at, character.length);
    char32_t code = character.codePoint;
    bool control = code < 0x20 || code == 0x7F || IsControlGlyph(code);
    if (control) return Refuse(refusal, {Kind::kControlCode, 0, count + 1, bytes});
    char byte = code < 0x80 ? static_cast<char>(code) : Cp437Byte(code);
    if (byte == 0) return Refuse(refusal, {Kind::kNotInCodePage, 0, count + 1, bytes});
    out[count++] = byte;
    at += character.length;
  }
  *length = count;
  if (refusal != nullptr) *refusal = {};
  return true;
}

}  // namespace vantor
