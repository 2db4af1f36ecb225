/*
 * Holds the help screen, the usage text and the version line as constant text, and shows the help
 * screen. The title, its rule and the version line are assembled at compile time from the version,
 * and the public views point into them. ShowHelpScreen clears the screen, writes the lines in
 * their colours and ends the run, so nothing after a call to it runs.
 */
#include "settings/help_screen.h"

#include "base/colours.h"
#include "base/cp437_literal.h"
#include "base/version_text.h"
#include "runtime/console.h"
#include "runtime/run_end.h"

namespace vantor {

namespace {

constexpr auto kHelpTitle = WithVersion<64>(" VANTOR v", " - Command Line Help");

// A blank, then the rule under the rest of the title.
constexpr auto kHelpRule = [] {
  // The rule takes its size from the title, so it follows a version text of another length: a
  // title of 40 characters gives one blank and 39 rule characters.
  VersionText<kHelpTitle.length> rule;
  rule.Append(" ");
  while (rule.length < kHelpTitle.length) rule.Append("─"_cp437);
  return rule;
}();

constexpr auto kVersionText = WithVersion<64>("VANTOR ", " (MIT licence)\n");

}  // namespace

// The carets of lines 11 and 14 point at column 24 ("Bullet1") and column
// 21 (just after "VANTOR ").
const std::string_view kHelpLines[kHelpLineCount] = {
    kHelpTitle.View(),
    kHelpRule.View(),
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

// Adjacent literals join with nothing between them, so each row needs its own \n. The line numbers
// of VANTOR.CFG are written out by hand here and have to be changed together with the file's
// layout.
const std::string_view kUsageText =
    "Usage: vantor [/A NAME | /H | --help | --version | --json | --check] [--quiet]\n"
    "              [--history=FILE] [--html=FILE] [--metrics=FILE] [--no-host-codes]\n"
    "\n"
    "Counts the callers log of the board whose directory SFPATH names, and\n"
    "writes its four statistics bulletins under the names VANTOR.CFG gives.\n"
    "\n"
    "  /A NAME    append the four bulletins into one, NAME.BBS and NAME.CLR\n"
    "  /H         show the help screen\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "  --json     print the figures as one JSON line and write nothing\n"
    "  --check    check the set-up and write nothing\n"
    "  --quiet    out of a terminal, a run that goes through writes nothing\n"
    "  --         end the options: every word after it is a plain word\n"
    "\n"
    "With any run:\n"
    "  --history=FILE   keep each day's figures in FILE, and write the trends\n"
    "                   bulletin that line 6 of VANTOR.CFG names\n"
    "  --html=FILE      write the bulletins and the counts as one web page too\n"
    "  --metrics=FILE   write the figures for Prometheus's node_exporter too\n"
    "  --no-host-codes  write the bulletins without the host's first and last rows\n"
    "\n"
    "Environment:\n"
    "  SFPATH           the board's directory, which holds SFNODE.DAT\n"
    "  VANTOR_DRIVES    drive letters and their roots, as C=/srv/dos/c;D=/srv/cd\n"
    "  VANTOR_BBS_NAME  the board's name on the bulletins, up to 30 characters\n"
    "  WINEPREFIX       the Wine prefix whose dosdevices map the drive letters\n"
    "\n"
    "Files:\n"
    "  VANTOR.CFG  in the current directory: line 1 N leaves local logons out,\n"
    "              lines 2 to 5 name the four bulletins (NONE leaves one out)\n"
    "\n"
    "See vantor(1).\n";

const std::string_view kVersionLine = kVersionText.View();

void ShowHelpScreen() {
  ClearScreen();
  for (int line = 0; line < kHelpLineCount; ++line) {
    SetTextColour(line == 0 ? kLightBlue : line == 1 ? kYellow : kWhite);
    WriteLine(kHelpLines[line]);
  }
  // ShowHelpScreen is declared [[noreturn]], so this call must not come back; returning from here
  // would be undefined behaviour.
  EndOwnScreen(ColourAtEnd::kLightGrey, CursorAtEnd::kRestored, 0);
}

}  // namespace vantor
