// The help screen of /H and /h, and the answers of --help and --version.
#pragma once

#include <string_view>

namespace vantor {

constexpr int kHelpLineCount = 16;

// CP437 text of each line; line 1 is shown in light blue, line 2 in yellow,
// the rest in white.
extern const std::string_view kHelpLines[kHelpLineCount];

// Clears the screen, shows the help lines and ends the run with exit code 0.
[[noreturn]] void ShowHelpScreen();

// The usage text of --help and the version line of --version, as they are
// written on standard output: ASCII, each line ended by LF.
extern const std::string_view kUsageText;
extern const std::string_view kVersionLine;

}  // namespace vantor
