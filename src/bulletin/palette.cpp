// Placeholder until the bulletins are written.
#include "bulletin/palette.h"

namespace vantor {

AnsiPaletteRecord AnsiPalette;

void SetUpAnsiPalette() {}

}  // namespace vantor
