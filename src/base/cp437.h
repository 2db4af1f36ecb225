// Code page 437 as Unicode: the console's cells hold CP437 bytes, and both
// the terminal mirror and the text dump show them as UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantor::platform {

// The character a DOS screen shows for `byte`: the graphic glyphs for the
// control bytes 1 to 31 and 127, a blank for byte 0.
char32_t Cp437CodePoint(unsigned char byte);

// Writes the UTF-8 form of `byte` to `out` (room for 3 bytes); returns its
// length, 1 to 3.
std::size_t Cp437ToUtf8(unsigned char byte, char* out);

// Cells that show nothing: a blank, or byte 0, which the screen shows as one.
inline bool IsBlankCell(char byte) { return byte == ' ' || byte == '\0'; }

}  // namespace vantor::platform
