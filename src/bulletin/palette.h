// The colour escapes of the .CLR bulletins.
#pragma once

#include "run/byte_string.h"

namespace vantor {

struct AnsiPaletteRecord {
  ByteString entries[9];  // indexed 1 to 8
};

extern AnsiPaletteRecord AnsiPalette;

// Stage 5.
void SetUpAnsiPalette();

}  // namespace vantor
