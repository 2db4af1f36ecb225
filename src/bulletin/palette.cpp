#include "bulletin/palette.h"

namespace vantor {

AnsiPaletteRecord AnsiPalette;

void SetUpAnsiPalette() {
  // Every entry resets first, so each piece shows in its own colour whatever
  // the piece before it left in effect. FrameColour and NameColour hold the
  // same bytes but colour different things.
  AnsiPalette.entries[FrameColour].Assign("\x1B[0;1m");
  AnsiPalette.entries[HeadingColour].Assign("\x1B[0;1;35m");
  AnsiPalette.entries[BoxColour].Assign("\x1B[0;1;31m");
  AnsiPalette.entries[CaptionColour].Assign("\x1B[0;1;32m");
  AnsiPalette.entries[NameColour].Assign("\x1B[0;1m");
  AnsiPalette.entries[DateColour].Assign("\x1B[0;1;34m");
  AnsiPalette.entries[LabelColour].Assign("\x1B[0;1;33m");
  AnsiPalette.entries[ValueColour].Assign("\x1B[0;1;36m");
}

}  // namespace vantor
