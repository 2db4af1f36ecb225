// Text from outside the program (a path, a name, a word of the command
// line, an environment value) as it is shown in the operator's lines on
// standard error and in the report of --check: nothing in it can steer the
// terminal it is read on, and every byte can be told from the escape.
//
// As GNU tools show such text: each byte 0x00 to 0x1F and 0x7F, and each
// byte that begins no valid UTF-8 sequence (an overlong form, a surrogate, a
// value above U+10FFFF), as \xHH; a C1 control (U+0080 to U+009F: CSI, OSC
// and ST among them) and a bidirectional or invisible formatting control
// (U+061C, U+200B to U+200F, U+202A to U+202E, U+2060 to U+2069, U+FEFF) as
// \u{HHHH}; a backslash as \\. Every other character stands as it is.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/byte_string.h"

namespace vantor {

// The most bytes that one byte of outside text becomes.
constexpr std::size_t kMaxPrintablePerByte = 4;

// What stands for the character, or the byte, at the start of a text.
struct PrintablePiece {
  char bytes[8] = {};
  std::size_t length = 0;  // of `bytes`
  std::size_t taken = 0;   // the bytes of the text it stands for
};

// The piece for `text[at]` on (`at` < size).
PrintablePiece NextPrintablePiece(std::string_view text, std::size_t at);

// Appends `text` as it is shown. What does not fit is left out whole from
// the first piece that does not, so no escape or character is ever cut.
template <std::size_t Capacity>
void AppendPrintable(FixedBytes<Capacity>& out, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    PrintablePiece piece = NextPrintablePiece(text, at);
    if (piece.length > Capacity - out.length) return;
    out.Append(std::string_view(piece.bytes, piece.length));
    at += piece.taken;
  }
}

}  // namespace vantor
