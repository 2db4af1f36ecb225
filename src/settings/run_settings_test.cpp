// ReadRunSettings over a real start directory, through the test double.
#include "settings/run_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/colours.h"
#include "base/cp437_literal.h"
#include "platform_double.h"
#include "process_end.h"
#include "runtime/console.h"
#include "scratch_directory.h"

namespace vantor {
namespace {

using test::Double;
using test::ExitCodeOf;
using test::ResetProcess;
using test::ScratchDirectory;
using test::ScreenRow;
using test::SoundEvent;

// Rows are compared whole with what the screen holds, so these strings follow the spelling and the
// leading blanks that run_settings.cpp shows. A change to a message there needs the same change
// here.
const std::string kFirstErrorLine("  ■ Paramater Error, Halting The Program!"_cp437);
const std::string kWrong("  ■ You Entered In The Wrong Paramaters!"_cp437);
const std::string kTooMany("  ■ You Entered In Too Many Paramaters!"_cp437);
const std::string kNoName("  ■ You Forgot To Include Your Bulletin Name!"_cp437);
const std::string kReserved("  ■ You Can Not Use Temp1 To Temp4 As Your Bulletin Name!"_cp437);
const std::string kConfigNotFound(" ■ Sorry... VANTOR.CFG Was Not Found"_cp437);

// A file of five lines: the "N" leaves local logons out, and the four names after it stand in the
// order of their kinds. None has a fault, so a run that gets past the command line goes on.
const std::string kConfig = "N\r\nMODEM\r\nGENERAL\r\nMESSAGE\r\nDOORS\r\n";

// Stands in for main up to the call of ReadRunSettings. The first argument fills the place of the
// program name, which SetCommandLine skips. An element of `words` may itself hold blanks, as "/a
// Bull" does, and is then split into several command words.
void StartWith(const std::vector<std::string>& words) {
  std::vector<std::string> arguments = {"vantor"};
  arguments.insert(arguments.end(), words.begin(), words.end());
  std::vector<char*> argv;
  // The pointers are taken once `arguments` has its final size, since a growing vector would move
  // its strings and leave them dangling.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  SetCommandLine(static_cast<int>(argv.size()), argv.data());
  SetUpConsole();
  ClearScreen();
}

// Exactly three events, in order: start, wait, stop. The size is tested first, so the indexing
// stays in range when nothing sounded, and a second tone fails the check too.
bool SoundedErrorToneOnly() {
  const auto& s = Double.sounds;
  return s.size() == 3 && s[0].kind == SoundEvent::kStartTone && s[0].value == 900 &&
         s[1].kind == SoundEvent::kWait && s[1].value == 350 && s[2].kind == SoundEvent::kStopTone;
}

// Every command line that ends the run with a message of its own.
TEST(ReadRunSettings, ParameterAndConfigErrorsEndWithExitCode1) {
  // An empty row2 marks the missing-file message, which has one row; a parameter error has two.
  // The same wrong words appear with and without VANTOR.CFG because ReadRunSettings reads the file
  // before it shows a parameter error: "One Two Three" gives the too-many message when the file is
  // there and the not-found message when it is not. The /A cases have no file and still get their
  // parameter error, as append mode does not open it.
  const struct {
    std::vector<std::string> words;
    bool configPresent;
    std::string row1, row2;
  } cases[] = {
      {{"/help"}, true, kFirstErrorLine, kWrong},
      {{"-h"}, true, kFirstErrorLine, kWrong},
      {{"/?"}, false, kConfigNotFound, ""},
      {{"One", "Two", "Three"}, true, kFirstErrorLine, kTooMany},
      {{"One", "Two", "Three"}, false, kConfigNotFound, ""},
      {{"/A", "Bull", "Extra"}, false, kFirstErrorLine, kTooMany},
      {{"/A"}, false, kFirstErrorLine, kNoName},
      {{"/a Temp3"}, false, kFirstErrorLine, kReserved},
      {{}, false, kConfigNotFound, ""},
      {{"--dry-run", "now"}, true, kFirstErrorLine, kWrong},
      {{"--dry-run", "now"}, false, kConfigNotFound, ""},
      {{"--json", "One"}, true, kFirstErrorLine, kWrong},
      {{"One", "Two", "--x"}, true, kFirstErrorLine, kWrong},
      {{"/A", "--x"}, false, kFirstErrorLine, kWrong},
      {{"/A", "Bull", "--x"}, false, kFirstErrorLine, kWrong},
  };
  for (const auto& c : cases) {
    // The first row is the same for all parameter errors, so the second one names the case better.
    SCOPED_TRACE(c.row2.empty() ? c.row1 : c.row2);
    // RunSettings, CommandLine and the double are process-wide; without the reset a case would see
    // the settings and sounds of the one before.
    ResetProcess();
    ScratchDirectory start("settings-error", ScratchDirectory::kEnter);
    if (c.configPresent) start.Write("VANTOR.CFG", kConfig);
    Double.startup.textMode = 7;  // where a restored cursor takes other scan lines
    StartWith(c.words);
    EXPECT_EQ(ExitCodeOf(ReadRunSettings), 1);
    // Both ways of ending here pass CursorAtEnd::kAsItIs, so the start line must still be that of
    // a fresh ScreenModel.
    EXPECT_EQ(Screen.cursorStartLine, ScreenModel{}.cursorStartLine) << "a cursor was restored";
    EXPECT_EQ(ScreenRow(1), c.row1);
    EXPECT_EQ(ScreenRow(2), c.row2);
    EXPECT_EQ(ScreenRow(3), "");
    // At takes the column and then the row, both from 1.
    EXPECT_EQ(Screen.At(3, 1).attribute.foreground, kLightMagenta);
    if (!c.row2.empty()) {
      EXPECT_EQ(Screen.At(3, 2).attribute.foreground, kWhite);
      // A parameter error ends with kAsLastShown, so the white of its second row stays the current
      // colour. The config message sets light grey at its end instead.
      EXPECT_EQ(Screen.attribute.foreground, kWhite);
    } else {
      EXPECT_EQ(Screen.attribute.foreground, kLightGrey);
    }
    EXPECT_TRUE(SoundedErrorToneOnly());
  }
}

TEST(ReadRunSettings, FillsTheSettingsOfEveryRunThatGoesOn) {
  // VANTOR.CFG is there in each case, yet the append cases expect local logons included and no
  // bulletin name: the file's "N" and "MODEM" are not read, and the defaults stand. The second
  // word becomes combinedName in a normal run too, as "One Two" shows. Temp5 is the first number
  // past the reserved Temp1 to Temp4.
  const struct {
    std::vector<std::string> words;
    bool appendMode;
    std::string combinedName;
    bool includeLocalLogons;
    std::string firstName;
  } cases[] = {
      {{}, false, "", false, "MODEM"},
      {{"One", "Two"}, false, "Two", false, "MODEM"},
      {{"/A", "Bull"}, true, "Bull", true, ""},
      {{"/a Bull"}, true, "Bull", true, ""},
      {{"/A", "Temp5"}, true, "Temp5", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.combinedName);
    ResetProcess();
    ScratchDirectory start("settings-run", ScratchDirectory::kEnter);
    start.Write("VANTOR.CFG", kConfig);
    StartWith(c.words);
    // No exit code means that ReadRunSettings returned instead of ending the run.
    EXPECT_EQ(ExitCodeOf(ReadRunSettings), std::nullopt);
    EXPECT_EQ(RunSettings.appendMode, c.appendMode);
    EXPECT_EQ(RunSettings.combinedName.View(), c.combinedName);
    EXPECT_EQ(RunSettings.includeLocalLogons, c.includeLocalLogons);
    EXPECT_EQ(RunSettings.bulletinNames[BulletinKind::ModemConnection].View(), c.firstName);
    EXPECT_EQ(ScreenRow(1), "");
    EXPECT_TRUE(Double.sounds.empty());
  }
}

TEST(ReadRunSettings, AppendModeNeverLooksForTheConfigFile) {
  ResetProcess();
  ScratchDirectory start("append-without-config", ScratchDirectory::kEnter);
  StartWith({"/A", "Bull"});
  // No VANTOR.CFG was written to the directory, so an attempt to open it would have ended the run
  // with exit code 1.
  EXPECT_EQ(ExitCodeOf(ReadRunSettings), std::nullopt);
  EXPECT_TRUE(RunSettings.appendMode);
  for (const ByteString& name : RunSettings.bulletinNames) EXPECT_TRUE(name.Empty());
}

TEST(ReadRunSettings, TakesTheFiveConfigLinesFromTheFile) {
  const struct {
    std::string file;
    bool includeLocalLogons;
    std::string names[kBulletinKindCount];  // the trends bulletin's none without a history
    bool byteOrderMark = false;
    std::vector<int> blanksDroppedOnLines = {};
  } cases[] = {
      {kConfig, false, {"MODEM", "GENERAL", "MESSAGE", "DOORS"}},
      {"n\r\nA\r\nB\r\nC\r\nD\r\n", true, {"A", "B", "C", "D"}},
      {"No\r\nA\r\nB\r\nC\r\nD", true, {"A", "B", "C", "D"}},
      {"N \r\nA\r\nB\r\nC\r\nD\x1A\r\nE", true, {"A", "B", "C", "D"}},
      {"\r\nNONE\r\nNONE\r\nNONE\r\nNONE", true, {"NONE", "NONE", "NONE", "NONE"}},
      // Blanks at the end of a name are dropped, as DOS drops them, those
      // before it kept; every byte from 32 up is a name's.
      {"\x01\r\n B\r\n  A  \r\n\x7F\r\n\xFF\xFE ",
       true,
       {" B", "  A", "\x7F", "\xFF\xFE"},
       false,
       {3, 5}},
      // The byte-order mark of a file that Notepad saved.
      {"\xEF\xBB\xBFN\r\nMODEM \r\nGENERAL\r\nMESSAGE\r\nDOORS\r\n",
       false,
       {"MODEM", "GENERAL", "MESSAGE", "DOORS"},
       true,
       {2}},
      {"N\nMODEM\nGENERAL\nMESSAGE\nDOORS\n", false, {"MODEM", "GENERAL", "MESSAGE", "DOORS"}},
      // A line end across the first block boundary.
      {std::string(4095, 'a') + "\r\nB\r\nC\r\nD\r\nE\r\n", true, {"B", "C", "D", "E"}},
      {std::string(4096, 'a') + "\r\nB\r\nC\r\nD\r\nE\r\n", true, {"B", "C", "D", "E"}},
      // Whatever follows the fifth line is never looked at.
      {"N\r\n1\r\n2\r\n3\r\n4\r\n" + std::string(1 << 20, '\0'), false, {"1", "2", "3", "4"}},
  };
  for (const auto& c : cases) {
    // Cut short because the last case holds more than a megabyte.
    SCOPED_TRACE(c.file.substr(0, 20));
    ResetProcess();
    ScratchDirectory start("config-lines", ScratchDirectory::kEnter);
    start.Write("VANTOR.CFG", c.file);
    StartWith({});
    EXPECT_EQ(ExitCodeOf(ReadRunSettings), std::nullopt);
    EXPECT_EQ(RunSettings.includeLocalLogons, c.includeLocalLogons);
    // The expected names stand in the order of the kinds. An entry left out of a case is an empty
    // string, which fits the trends bulletin: without a history ReadConfigFile skips its line.
    for (std::size_t kind = 0; kind < kBulletinKindCount; ++kind) {
      EXPECT_EQ(RunSettings.bulletinNames.entries[kind].View(), c.names[kind]) << kind;
    }
    EXPECT_EQ(RunSettings.byteOrderMarkPassedOver, c.byteOrderMark);
    for (const BulletinKindRow& kind : kBulletinKinds) {
      bool dropped =
          std::count(c.blanksDroppedOnLines.begin(), c.blanksDroppedOnLines.end(), kind.configLine);
      EXPECT_EQ(RunSettings.endBlanksDropped[kind.kind], dropped) << "line " << kind.configLine;
    }
  }
}

// Lines 2 to 5 are checked in order after the parameters; the first one
// that is empty (missing lines are) or holds a byte below 32 ends the run,
// shown as the not-found message is.
TEST(ReadRunSettings, AnEmptyOrControlByteNameEndsWithExitCode1) {
  const std::string kSorry(" ■ Sorry... VANTOR.CFG Line "_cp437);
  // Built by count, since a string made from the literal "\0" would stop at that byte and be
  // empty.
  const std::string kNul(1, '\0');
  // A line of blanks is empty once its end blanks are dropped, so "   " gives "3 Is Empty". 0x1F
  // is 31, the highest byte refused. The literal with \x1A is split before the "D" because a hex
  // escape takes in every hex digit that follows it.
  const struct {
    std::string file;
    std::string row1;
  } cases[] = {
      {"N\r\n\r\nB\r\nC\r\nD\r\n", kSorry + "2 Is Empty"},
      {"", kSorry + "2 Is Empty"},
      {"N\r\nA\r\nB\r\n", kSorry + "4 Is Empty"},
      {"N\r\nA\r\nB\r\nC\r\n", kSorry + "5 Is Empty"},
      {"N\r\nA\r\nB\r\nC\r\n\x1A"
       "D\r\n",
       kSorry + "5 Is Empty"},
      {"N\r\nA\r\nB\r\n\r\nD\r\n", kSorry + "4 Is Empty"},
      {"N\r\nA\r\n   \r\nC\r\nD\r\n", kSorry + "3 Is Empty"},
      {"N\r\nA\r\nB\r\nC\r\n \x1A", kSorry + "5 Is Empty"},
      {"N\r\n" + kNul + "../../etc/passwd\r\nB\r\nC\r\nD\r\n", kSorry + "2 Is Not Valid"},
      {"N\r\nA\r\nB\r\nC\r\nDOORS" + kNul, kSorry + "5 Is Not Valid"},
      {"N\r\nA\r\nMESS\tAGE\r\nC\r\nD\r\n", kSorry + "3 Is Not Valid"},
      {"N\r\nA\r\nB\x1F\r\nC\r\nD\r\n", kSorry + "3 Is Not Valid"},
      // Each line's fault decides in the order of the lines.
      {"N\r\nA\x01\r\n\r\nC\r\nD\r\n", kSorry + "2 Is Not Valid"},
      {"N\r\nA\r\n\r\nC\x01\r\nD\r\n", kSorry + "3 Is Empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row1);
    // Two plain words are accepted as a normal run is, so the names are checked with them just as
    // without any.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{}, std::vector<std::string>{"One", "Two"}}) {
      ResetProcess();
      ScratchDirectory start("config-name", ScratchDirectory::kEnter);
      start.Write("VANTOR.CFG", c.file);
      StartWith(words);
      EXPECT_EQ(ExitCodeOf(ReadRunSettings), 1);
      EXPECT_EQ(ScreenRow(1), c.row1);
      EXPECT_EQ(ScreenRow(2), "");
      EXPECT_EQ(Screen.At(3, 1).attribute.foreground, kLightMagenta);
      EXPECT_EQ(Screen.attribute.foreground, kLightGrey);
      EXPECT_TRUE(SoundedErrorToneOnly());
    }
  }
  // A parameter error is told first.
  ResetProcess();
  ScratchDirectory start("config-name-and-parameter", ScratchDirectory::kEnter);
  // By itself this file would end the run with "2 Is Empty".
  start.Write("VANTOR.CFG", "N\r\n\r\n");
  StartWith({"Bad"});
  EXPECT_EQ(ExitCodeOf(ReadRunSettings), 1);
  // The second row is the one that tells which parameter error was shown.
  EXPECT_EQ(ScreenRow(2), kWrong);
}

// What --help and --version write, and what every line of it must be.
TEST(AnswerOnStandardOutput, UsageTextNamesEveryWordAndSettingOnLinesOfAtMost79) {
  EXPECT_EQ(kVersionLine, "VANTOR 2.8 (MIT licence)\n");
  const std::string usage(kUsageText);
  ASSERT_FALSE(usage.empty());
  EXPECT_EQ(usage.back(), '\n');
  std::vector<std::string> lines;
  // The text ends with a newline, so each search finds one, and `at` reaches the size just after
  // the last line.
  for (std::size_t at = 0, end; at < usage.size(); at = end + 1) {
    end = usage.find('\n', at);
    lines.push_back(usage.substr(at, end - at));
  }
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 79u) << line;
    // Printable ASCII, 32 to 126. Where char is signed, a byte from 128 up is negative and fails
    // the lower bound.
    for (char byte : line) EXPECT_TRUE(byte >= 32 && byte < 127) << line;
  }
  EXPECT_EQ(lines.front().rfind("Usage: vantor ", 0), 0u);
  EXPECT_EQ(lines.back(), "See vantor(1).");
  // The blanks around each word are part of the match, so that a longer word beginning the same
  // way is not taken for it.
  const std::pair<std::string, std::string> described[] = {
      {"  /A NAME ", "append"},
      {"  /H ", "help screen"},
      {"  --help ", "this text"},
      {"  --version ", "version"},
      {"  --json ", "print the figures as one JSON line and write nothing"},
      {"  --check ", "check the set-up and write nothing"},
      {"  SFPATH ", "SFNODE.DAT"},
      {"  VANTOR_DRIVES ", "drive"},
      {"  VANTOR_BBS_NAME ", "name"},
      {"  WINEPREFIX ", "drive"},
      {"  VANTOR.CFG ", "current directory"},
  };
  for (const auto& [start, words] : described) {
    auto line = std::find_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    // An assertion that stops the test, as the next line dereferences `line`.
    ASSERT_NE(line, lines.end()) << start;
    EXPECT_NE(line->find(words), std::string::npos) << *line;
  }
}

TEST(ShowHelpScreen, SixteenLinesThenExitCode0WithTheCursorShown) {
  // Help is decided before the file is read and before parameter errors are shown: the directory
  // has no VANTOR.CFG, and the last case has four words in one argument, yet all three end with 0.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"/H"}, {"/h", "/A", "Bull"}, {"/h Bull Extra More"}}) {
    ResetProcess();
    ScratchDirectory start("help", ScratchDirectory::kEnter);
    StartWith(words);
    // Hidden first, so that a visible cursor at the end shows that the help screen brought it
    // back.
    HideCursor();
    EXPECT_EQ(ExitCodeOf(ReadRunSettings), 0);
    // The rule in the second row is 31 bytes of the CP437 horizontal line, as long as the title
    // above it without its leading blank.
    const std::string rows[kHelpLineCount] = {
        " VANTOR v2.8 - Command Line Help",
        " " + std::string(31, '\xC4'),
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
        " Example2 =  VANTOR",
        "                    ^------------- Notice NO Screen Name!",
        "                                   This Will Default To Your",
        "                                   Preset Config File!",
    };
    for (int row = 1; row <= kHelpLineCount; ++row) EXPECT_EQ(ScreenRow(row), rows[row - 1]) << row;
    EXPECT_EQ(ScreenRow(17), "");
    EXPECT_EQ(Screen.At(2, 1).attribute.foreground, kLightBlue);
    EXPECT_EQ(Screen.At(2, 2).attribute.foreground, kYellow);
    EXPECT_EQ(Screen.At(2, 4).attribute.foreground, kWhite);
    EXPECT_EQ(Screen.At(36, 16).attribute.foreground, kWhite);
    EXPECT_EQ(ScreenRow(10)[23], 'B');  // the caret below stands in column 24
    EXPECT_EQ(ScreenRow(11)[23], '^');
    // Column 21, one blank after "VANTOR" in the row above, where a screen name would begin.
    EXPECT_EQ(ScreenRow(14)[20], '^');
    EXPECT_EQ(Screen.attribute.foreground, kLightGrey);
    EXPECT_TRUE(Screen.cursorVisible);
    EXPECT_TRUE(Double.sounds.empty());
  }
}

TEST(IncludesLocalLogons, OnlyACapitalNAloneLeavesThemOut) {
  // The line is compared whole, and its blanks count: unlike a bulletin name, "N " is not trimmed
  // and so does not mean "N". An empty line, which a missing first line also gives, includes local
  // logons.
  const struct {
    std::string line;
    bool included;
  } cases[] = {{"N", false}, {"n", true}, {"No", true}, {"N ", true},
               {" N", true}, {"", true},  {"Y", true}};
  for (const auto& c : cases) EXPECT_EQ(IncludesLocalLogons(c.line), c.included) << c.line;
}

}  // namespace
}  // namespace vantor
