#include "settings/help_screen.h"

#include "base/colours.h"
#include "base/cp437_literal.h"
#include "runtime/console.h"
#include "runtime/run_end.h"

namespace vantor {

// The carets of lines 11 and 14 point at column 24 ("Bullet1") and column
// 21 (just after "VANTOR ").
const std::string_view kHelpLines[kHelpLineCount] = {
    " VANTOR v2.8 - Command Line Help",
    " ───────────────────────────────"_cp437,
    "",
    " Usage = VANTOR.EXE [Option] [Screen Name]",
    "",
    "         /H  <--- Display This Help Screen",
    "         /A  <--- Selects To Append All Statistics",
    "                   Into One Large Bulletin Of Your Choice!",
    "",
    " Example1 =  VANTOR /A Bullet1",
    "                       ^---------- Name Of Screen(No Extensions!)",
    "",
    " Example2 =  VANTOR ",
    "                    ^------------- Notice NO Screen Name!",
    "                                   This Will Default To Your",
    "                                   Preset Config File!",
};

void ShowHelpScreen() {
  ClearScreen();
  for (int line = 0; line < kHelpLineCount; ++line) {
    SetTextColour(line == 0 ? kLightBlue : line == 1 ? kYellow : kWhite);
    WriteLine(kHelpLines[line]);
  }
  SetTextColour(kLightGrey);
  RestoreCursor();
  EndProgram(0);
}

}  // namespace vantor
