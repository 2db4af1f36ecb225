// ReadRunSettings over a real start directory, through the test double.
#include "settings/run_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/colours.h"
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

const std::string kFirstErrorLine = "  \xFE Paramater Error, Halting The Program!";
const std::string kWrong = "  \xFE You Entered In The Wrong Paramaters!";
const std::string kTooMany = "  \xFE You Entered In Too Many Paramaters!";
const std::string kNoName = "  \xFE You Forgot To Include Your Bulletin Name!";
const std::string kReserved = "  \xFE You Can Not Use Temp1 To Temp4 As Your Bulletin Name!";
const std::string kConfigNotFound = " \xFE Sorry... VANTOR.CFG Was Not Found";

const std::string kConfig = "N\r\nMODEM\r\nGENERAL\r\nMESSAGE\r\nDOORS\r\n";

void StartWith(const std::vector<std::string>& words) {
  std::vector<std::string> arguments = {"vantor"};
  arguments.insert(arguments.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  SetCommandLine(static_cast<int>(argv.size()), argv.data());
  SetUpConsole();
  ClearScreen();
}

bool SoundedErrorToneOnly() {
  const auto& s = Double.sounds;
  return s.size() == 3 && s[0].kind == SoundEvent::kStartTone && s[0].value == 900 &&
         s[1].kind == SoundEvent::kWait && s[1].value == 350 && s[2].kind == SoundEvent::kStopTone;
}

// Every command line that ends the run with a message of its own.
TEST(ReadRunSettings, ParameterAndConfigErrorsEndWithExitCode1) {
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row2.empty() ? c.row1 : c.row2);
    ResetProcess();
    ScratchDirectory start("settings-error", ScratchDirectory::kEnter);
    if (c.configPresent) start.Write("VANTOR.CFG", kConfig);
    StartWith(c.words);
    EXPECT_EQ(ExitCodeOf(ReadRunSettings), 1);
    EXPECT_EQ(ScreenRow(1), c.row1);
    EXPECT_EQ(ScreenRow(2), c.row2);
    EXPECT_EQ(ScreenRow(3), "");
    EXPECT_EQ(Screen.At(3, 1).attribute.foreground, kLightMagenta);
    if (!c.row2.empty()) {
      EXPECT_EQ(Screen.At(3, 2).attribute.foreground, kWhite);
      EXPECT_EQ(Screen.attribute.foreground, kWhite);
    } else {
      EXPECT_EQ(Screen.attribute.foreground, kLightGrey);
    }
    EXPECT_TRUE(SoundedErrorToneOnly());
  }
}

TEST(ReadRunSettings, FillsTheSettingsOfEveryRunThatGoesOn) {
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
    EXPECT_EQ(ExitCodeOf(ReadRunSettings), std::nullopt);
    EXPECT_EQ(RunSettings.appendMode, c.appendMode);
    EXPECT_EQ(RunSettings.combinedName.View(), c.combinedName);
    EXPECT_EQ(RunSettings.includeLocalLogons, c.includeLocalLogons);
    EXPECT_EQ(RunSettings.bulletinNames[1].View(), c.firstName);
    EXPECT_EQ(ScreenRow(1), "");
    EXPECT_TRUE(Double.sounds.empty());
  }
}

TEST(ReadRunSettings, AppendModeNeverLooksForTheConfigFile) {
  ResetProcess();
  ScratchDirectory start("append-without-config", ScratchDirectory::kEnter);
  StartWith({"/A", "Bull"});
  EXPECT_EQ(ExitCodeOf(ReadRunSettings), std::nullopt);
  EXPECT_TRUE(RunSettings.appendMode);
  for (int kind = 1; kind <= 4; ++kind) EXPECT_TRUE(RunSettings.bulletinNames[kind].Empty());
}

TEST(ReadRunSettings, TakesTheFiveConfigLinesFromTheFile) {
  const struct {
    std::string file;
    bool includeLocalLogons;
    std::string names[4];
  } cases[] = {
      {kConfig, false, {"MODEM", "GENERAL", "MESSAGE", "DOORS"}},
      {"n\r\nA\r\nB\r\n", true, {"A", "B", "", ""}},
      {"No\r\n", true, {"", "", "", ""}},
      {"N \r\nA", true, {"A", "", "", ""}},
      {"\r\nNONE\r\nNONE\r\nNONE\r\nNONE", true, {"NONE", "NONE", "NONE", "NONE"}},
      {"N\nMODEM\nGENERAL\nMESSAGE\nDOORS\n", false, {"MODEM", "GENERAL", "MESSAGE", "DOORS"}},
      // A line end across the first block boundary.
      {std::string(4095, 'a') + "\r\nB\r\n", true, {"B", "", "", ""}},
      {std::string(4096, 'a') + "\r\nB\r\n", true, {"B", "", "", ""}},
      // Whatever follows the fifth line is never looked at.
      {"N\r\n1\r\n2\r\n3\r\n4\r\n" + std::string(1 << 20, '\0'), false, {"1", "2", "3", "4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.substr(0, 20));
    ResetProcess();
    ScratchDirectory start("config-lines", ScratchDirectory::kEnter);
    start.Write("VANTOR.CFG", c.file);
    StartWith({});
    EXPECT_EQ(ExitCodeOf(ReadRunSettings), std::nullopt);
    EXPECT_EQ(RunSettings.includeLocalLogons, c.includeLocalLogons);
    for (int kind = 1; kind <= 4; ++kind) {
      EXPECT_EQ(RunSettings.bulletinNames[kind].View(), c.names[kind - 1]) << kind;
    }
  }
}

TEST(ShowHelpScreen, SixteenLinesThenExitCode0WithTheCursorShown) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"/H"}, {"/h", "/A", "Bull"}, {"/h Bull Extra More"}}) {
    ResetProcess();
    ScratchDirectory start("help", ScratchDirectory::kEnter);
    StartWith(words);
    HideCursor();
    EXPECT_EQ(ExitCodeOf(ReadRunSettings), 0);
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
    EXPECT_EQ(ScreenRow(14)[20], '^');
    EXPECT_EQ(Screen.attribute.foreground, kLightGrey);
    EXPECT_TRUE(Screen.cursorVisible);
    EXPECT_TRUE(Double.sounds.empty());
  }
}

TEST(IncludesLocalLogons, OnlyACapitalNAloneLeavesThemOut) {
  const struct {
    std::string line;
    bool included;
  } cases[] = {{"N", false}, {"n", true}, {"No", true}, {"N ", true},
               {" N", true}, {"", true},  {"Y", true}};
  for (const auto& c : cases) EXPECT_EQ(IncludesLocalLogons(c.line), c.included) << c.line;
}

}  // namespace
}  // namespace vantor
