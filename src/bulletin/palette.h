// The colour escapes of the .CLR bulletins: eight palette entries named by
// what they colour, and the few fixed escapes that are not entries.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/byte_string.h"

namespace vantor {

enum AnsiPaletteEntry : std::uint8_t {
  FrameColour = 1,
  HeadingColour,
  BoxColour,
  CaptionColour,
  NameColour,
  DateColour,
  LabelColour,
  ValueColour,
};

constexpr int kAnsiPaletteEntries = 8;

// A process-wide record, filled by the palette's stage (SetUpAnsiPalette)
// and read by the rows of every colour form; test::ResetProcess sets it
// back.
struct AnsiPaletteRecord {
  ByteString entries[kAnsiPaletteEntries + 1];  // indexed 1 to 8 by AnsiPaletteEntry
};

extern AnsiPaletteRecord AnsiPalette;

// Bold blue without a reset: the program title of the first two kinds.
constexpr std::string_view kBoldBlueEscape = "\x1B[1;34m";
// The program title of the last two kinds.
constexpr std::string_view kResetBoldBlueEscape = "\x1B[0;1;34m";
// Bold black, shown dark grey: the credit text.
constexpr std::string_view kDarkGreyEscape = "\x1B[0;1;30m";
// Back to the caller's own colours before the trailer byte.
constexpr std::string_view kResetEscape = "\x1B[0m";

// Fills every entry; nothing changes them afterwards.
void SetUpAnsiPalette();

}  // namespace vantor
