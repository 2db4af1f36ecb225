// The one UTF-8 decoder of the program: for the names an operator gives in
// UTF-8 and for the host's POSIX paths, which are usually, but not always,
// UTF-8.
#pragma once

#include <cstddef>
#include <string_view>

namespace vantor {

struct Utf8Character {
  char32_t codePoint = 0;
  std::size_t length = 0;  // 1 to 4; 0 when the byte begins no valid sequence
};

// The character whose sequence starts at `text[at]` (`at` < size). A
// sequence is valid only as the shortest form of a Unicode scalar value:
// a stray continuation byte, a lead byte without all its continuation
// bytes, an overlong form, a surrogate and a code point above U+10FFFF
// begin none.
constexpr Utf8Character DecodeUtf8(std::string_view text, std::size_t at) {
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byteAt(at);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t codePoint = 0;
  // The range of the first continuation byte, which rules out overlong
  // forms, surrogates and code points above U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {};
  }
  if (text.size() - at < length) return {};
  if (byteAt(at + 1) < low || byteAt(at + 1) > high) return {};
  for (std::size_t i = 1; i < length; ++i) {
    unsigned char next = byteAt(at + i);
    if ((next & 0xC0) != 0x80) return {};
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  return {codePoint, length};
}

}  // namespace vantor
