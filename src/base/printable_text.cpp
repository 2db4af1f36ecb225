/*
 * Finds what is shown for the character at one place of a text: it is decoded as UTF-8, then shown
 * as a byte escape, a doubled backslash, a code point escape or itself. The piece also says how
 * many bytes of the text it used up, which is how the caller's loop moves on.
 */
#include "base/printable_text.h"

#include "base/utf8.h"

namespace vantor {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsFormattingControl(char32_t code) {
  return code == 0x061C || (code >= 0x200B && code <= 0x200F) ||
         (code >= 0x202A && code <= 0x202E) || (code >= 0x2060 && code <= 0x2069) || code == 0xFEFF;
}

PrintablePiece ByteEscape(unsigned char byte) {
  return {{'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 15]}, 4, 1};
}

PrintablePiece CodePointEscape(char32_t code, std::size_t taken) {
  PrintablePiece piece{{'\\', 'u', '{'}, 3, taken};
  for (int shift = 12; shift >= 0; shift -= 4)
    piece.bytes[piece.length++] = kHexDigits[(code >> shift) & 15];
  piece.bytes[piece.length++] = '}';
  return piece;
}

}  // namespace

PrintablePiece NextPrintablePiece(std::string_view text, std::size_t at) {
  Utf8Character character = DecodeUtf8(text, at);
  unsigned char byte = static_cast<unsigned char>(text[at]);
  // A failed decode has length 0, so it must be caught here: the copy below would take nothing and
  // the caller's loop would stand still.
  if (character.length == 0 || byte < 0x20 || byte == 0x7F) return ByteEscape(byte);
  if (byte == '\\') return {{'\\', '\\'}, 2, 1};
  char32_t code = character.codePoint;
  if ((code >= 0x80 && code <= 0x9F) || IsFormattingControl(code)) {
    return CodePointEscape(code, character.length);
  }
  PrintablePiece piece;
  for (std::size_t i = 0; i < character.length; ++i) piece.bytes[i] = text[at + i];
  piece.length = piece.taken = character.length;
  return piece;
}

}  // namespace vantor
