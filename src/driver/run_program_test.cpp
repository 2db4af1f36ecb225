// The run driver through the test double: the screen map, tones and
// durations of a full run, and the ways a run ends early.
#include "driver/run_program.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/colours.h"
#include "base/cp437_literal.h"
#include "driver/banner.h"
#include "platform_double.h"
#include "process_end.h"
#include "runtime/console.h"
#include "runtime/run_end.h"
#include "scratch_directory.h"
#include "settings/run_settings.h"

namespace vantor {
namespace {

using test::Double;
using test::ExitCodeOf;
using test::ResetProcess;
using test::ScratchDirectory;
using test::ScreenRow;
using test::SoundEvent;

const std::string kTopRow =
    std::string("╒"_cp437) + std::string(45, Cp437Byte(U'═')) + std::string("╕"_cp437);
const std::string kEmptyRow =
    std::string("│"_cp437) + std::string(45, ' ') + std::string("│"_cp437);
const std::string kBottomRow =
    std::string("╘"_cp437) + std::string(45, Cp437Byte(U'═')) + std::string("╛"_cp437);

struct Sound {
  SoundEvent::Kind kind;
  int value;
  std::int64_t at;
  bool operator==(const Sound&) const = default;
};

std::vector<Sound> Sounds() {
  std::vector<Sound> sounds;
  for (const SoundEvent& event : Double.sounds)
    sounds.push_back({event.kind, event.value, event.at});
  return sounds;
}

void PrintTo(const Sound& sound, std::ostream* out) {
  static const char* kNames[] = {"start", "stop", "beep", "wait"};
  *out << kNames[sound.kind] << " " << sound.value << " at " << sound.at;
}

constexpr auto kStart = SoundEvent::kStartTone;
constexpr auto kStop = SoundEvent::kStopTone;
constexpr auto kWait = SoundEvent::kWait;

// Five tones back to back, 1.3 seconds of sound in all.
const std::vector<Sound> kBannerTones = {{kStart, 100, 0},   {kWait, 200, 0},    {kStart, 250, 200},
                                         {kWait, 200, 200},  {kStart, 400, 400}, {kWait, 200, 400},
                                         {kStart, 550, 600}, {kWait, 200, 600},  {kStart, 900, 800},
                                         {kWait, 500, 800},  {kStop, 0, 1300}};

// One cell of the screen map: its character and colours.
struct CellCheck {
  int column, row;
  char character;
  int foreground;
};

void ExpectBannerRows() {
  EXPECT_EQ(ScreenRow(1), kTopRow);
  EXPECT_EQ(ScreenRow(2),
            std::string("│ VANTOR v2.8"_cp437) + std::string(33, ' ') + std::string("│"_cp437));
  EXPECT_EQ(ScreenRow(3), kEmptyRow);
  EXPECT_EQ(ScreenRow(4), "│ Callers-log statistics of multi-node boards │"_cp437);
  EXPECT_EQ(ScreenRow(5), kEmptyRow);
  EXPECT_EQ(ScreenRow(6), kBottomRow);
  const CellCheck cells[] = {
      {1, 1, '\xD5', kYellow},  {47, 1, '\xB8', kYellow}, {1, 2, '\xB3', kYellow},
      {3, 2, 'V', kLightBlue},  {13, 2, '8', kLightBlue}, {47, 2, '\xB3', kYellow},
      {1, 3, '\xB3', kYellow},  {47, 3, '\xB3', kYellow}, {1, 4, '\xB3', kYellow},
      {3, 4, 'C', kWhite},      {45, 4, 's', kWhite},     {46, 4, ' ', kWhite},
      {47, 4, '\xB3', kYellow}, {1, 6, '\xD4', kYellow},  {47, 6, '\xBE', kYellow},
  };
  for (const CellCheck& cell : cells) {
    SCOPED_TRACE(::testing::Message() << "column " << cell.column << " row " << cell.row);
    EXPECT_EQ(Screen.At(cell.column, cell.row).character, cell.character);
    EXPECT_EQ(Screen.At(cell.column, cell.row).attribute.foreground, cell.foreground);
  }
}

TEST(ShowBanner, DrawsTheBoxOnRows1To6ThenSoundsFiveTones) {
  ResetProcess();
  SetUpConsole();
  ClearScreen();
  ShowBanner();
  ExpectBannerRows();
  EXPECT_EQ(Screen.cursorColumn, 1);
  EXPECT_EQ(Screen.cursorRow, 7);
  EXPECT_EQ(Sounds(), kBannerTones);
}

TEST(EndRun, WritesOneLightGreyBlankAtRow12AndEndsWithAFinalTone) {
  ResetProcess();
  SetUpConsole();
  ClearScreen();
  MoveCursor(30, 20);
  SetTextColour(kYellow);
  SetBackgroundColour(1);
  EXPECT_EQ(ExitCodeOf(EndRun), 0);
  EXPECT_EQ(Screen.At(1, 12).attribute, (Attribute{kLightGrey, kBlack}));
  EXPECT_EQ(Screen.cursorColumn, 2);
  EXPECT_EQ(Screen.cursorRow, 12);
  EXPECT_EQ(Sounds(), (std::vector<Sound>{{kStart, 900, 0}, {kWait, 550, 0}, {kStop, 0, 550}}));
}

// A start directory the whole run can work in: the bulletins are named NONE,
// so they are removed again at the end of the run.
class FullRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcess();
    unsetenv("SFPATH");
    start_.Write("VANTOR.CFG", "\r\nNONE\r\nNONE\r\nNONE\r\nNONE\r\n");
    start_.Write("SFNODE.DAT", std::string(512, '\0'));
    start_.Write("Callers.Log", "Logon Node 1\r\nLogoff\r\n");
    StartWith({});
  }

  static void StartWith(std::vector<std::string> words) {
    words.insert(words.begin(), "vantor");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    SetCommandLine(static_cast<int>(argv.size()), argv.data());
  }

  ScratchDirectory start_{"full-run", ScratchDirectory::kEnter};
};

TEST_F(FullRun, ShowsTheScreenMapAndEndsWithExitCode0) {
  EXPECT_EQ(ExitCodeOf(RunProgram), 0);
  ExpectBannerRows();
  EXPECT_EQ(ScreenRow(11), "");
  EXPECT_EQ(ScreenRow(12), "");
  EXPECT_EQ(Screen.At(1, 12).attribute, (Attribute{kLightGrey, kBlack}));
  EXPECT_EQ(Screen.cursorColumn, 2);
  EXPECT_EQ(Screen.cursorRow, 12);
  EXPECT_TRUE(Screen.cursorVisible);
  EXPECT_EQ(Screen.cursorStartLine, 6);
  EXPECT_EQ(Screen.cursorEndLine, 7);
}

TEST_F(FullRun, SoundsTheBannerTonesThenTheFinalTone) {
  EXPECT_EQ(ExitCodeOf(RunProgram), 0);
  std::vector<Sound> expected = kBannerTones;
  expected.insert(expected.end(), {{kStart, 900, 1300}, {kWait, 550, 1300}, {kStop, 0, 1850}});
  EXPECT_EQ(Sounds(), expected);
}

// The settings and the node record come before the banner: a run that ends
// there writes from row 1 and leaves the cursor visible.
TEST_F(FullRun, EarlyEndsWriteFromRow1WithoutTheBanner) {
  const struct {
    std::vector<std::string> words;
    const char* removed;  // a file taken out of the start directory
    int exitCode;
    std::string row1;
  } cases[] = {
      {{"/H"}, nullptr, 0, " VANTOR v2.8 - Command Line Help"},
      {{"Bad"}, nullptr, 1, std::string("  ■ Paramater Error, Halting The Program!"_cp437)},
      {{"--dry-run", "now"},
       nullptr,
       1,
       std::string("  ■ Paramater Error, Halting The Program!"_cp437)},
      {{}, "VANTOR.CFG", 1, std::string(" ■ Sorry... VANTOR.CFG Was Not Found"_cp437)},
      {{}, "SFNODE.DAT", 1, std::string(" ■ Sorry... SFNODE.DAT Was Not Found"_cp437)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row1);
    SetUp();
    if (c.removed != nullptr) std::filesystem::remove(start_ / c.removed);
    StartWith(c.words);
    EXPECT_EQ(ExitCodeOf(RunProgram), c.exitCode);
    EXPECT_EQ(ScreenRow(1), c.row1);
    for (int row = 1; row <= 25; ++row) EXPECT_NE(ScreenRow(row), kTopRow) << row;
    EXPECT_TRUE(Screen.cursorVisible);
    EXPECT_EQ(Screen.cursorStartLine, 6);
    for (const SoundEvent& sound : Double.sounds) EXPECT_NE(sound.value, 100);
  }
}

// --help and --version answer on standard output before the console is
// set up: no screen, no tone, no file. The start directory holds none of the
// run's files, so a read of any would end with its not-found message.
TEST_F(FullRun, UsageAndVersionAnswerOnStandardOutputAndTouchNothingElse) {
  const struct {
    std::vector<std::string> words;
    std::string_view answer;
  } cases[] = {
      {{"--help"}, kUsageText},
      {{"--help", "/A", "Bull", "--dry-run"}, kUsageText},
      {{"--version"}, kVersionLine},
      {{"--version", "One", "Two", "Three"}, kVersionLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.size());
    SetUp();
    for (const char* name : {"VANTOR.CFG", "SFNODE.DAT", "Callers.Log"})
      std::filesystem::remove(start_ / name);
    StartWith(c.words);
    EXPECT_EQ(ExitCodeOf(RunProgram), 0);
    EXPECT_EQ(Double.standardOutput, c.answer);
    EXPECT_TRUE(Double.endedWithoutScreen);
    EXPECT_EQ(Double.consoleStarts, 0);
    EXPECT_EQ(Double.consoleFlushes, 0);
    EXPECT_TRUE(Double.sounds.empty());
    EXPECT_TRUE(Double.errorLines.empty());
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(ScreenRow(row), "") << row;
    EXPECT_TRUE(std::filesystem::is_empty(start_.Path()));
  }
}

// The dry runs read and count as a run does, then answer on standard
// output alone: the console is never started, no tone sounds, no file is
// made or removed (the NONE bulletins included), and a failure ends
// through the same end, with the run's line and code.
TEST_F(FullRun, DryRunsNeverStartTheConsoleAndWriteOnlyTheirReport) {
  const struct {
    const char* word;
    const char* removed;  // a file of the run taken away, or empty
    int exitCode;
    const char* outputStart;  // empty: no output at all
    const char* errorLine;    // the end of the run's line on a failure
  } cases[] = {
      {"--json", "", 0, "{\"version\":\"2.8\",", ""},
      {"--check", "", 0, "VANTOR.CFG:", ""},
      {"--json", "Callers.Log", 2, "", "Callers.Log: No such file or directory"},
      {"--check", "Callers.Log", 2, "VANTOR.CFG:", "Callers.Log: No such file or directory"},
      // Its own message, which sounds the error tone in a normal run.
      {"--check", "VANTOR.CFG", 1, "VANTOR.CFG:", ": No such file or directory"},
      {"--json", "SFNODE.DAT", 1, "", ": No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.word << " " << c.removed);
    SetUp();
    if (*c.removed != '\0') std::filesystem::remove(start_ / c.removed);
    auto before = test::Entries(start_.Path());
    StartWith({c.word});
    Double.userBreak = false;
    EXPECT_EQ(ExitCodeOf(RunProgram), c.exitCode);
    EXPECT_TRUE(Double.endedWithoutScreen);
    EXPECT_EQ(Double.consoleStarts, 0);
    EXPECT_EQ(Double.consoleFlushes, 0);
    EXPECT_TRUE(Double.sounds.empty());
    EXPECT_EQ(test::Entries(start_.Path()), before);
    EXPECT_EQ(Double.standardOutput.substr(0, std::string_view(c.outputStart).size()),
              c.outputStart);
    if (*c.outputStart == '\0') {
      EXPECT_EQ(Double.standardOutput, "");
    }
    if (c.exitCode == 0) {
      EXPECT_TRUE(Double.errorLines.empty());
    } else {
      ASSERT_EQ(Double.errorLines.size(), 1u);
      EXPECT_TRUE(Double.errorLines[0].ends_with(c.errorLine)) << Double.errorLines[0];
    }
    if (std::string_view(c.word) == "--check") {
      std::string last = Double.standardOutput.substr(
          Double.standardOutput.rfind('\n', Double.standardOutput.size() - 2) + 1);
      EXPECT_EQ(last, c.exitCode == 0 ? "vantor: ready\n" : Double.errorLines[0] + "\n");
    }
  }
}

// The board's name as VANTOR_BBS_NAME gives it and the date, each read
// once by its stage, in both reports; the name also in the report of a
// --check that ended before the node-record stage, which checks the name.
TEST_F(FullRun, DryRunReportsShowTheBoardsNameAndTheDateOfTheRun) {
  setenv("VANTOR_BBS_NAME", "Caf\u00E9", 1);
  StartWith({"--json"});
  Double.today = {2027, 3, 4};
  EXPECT_EQ(ExitCodeOf(RunProgram), 0);
  EXPECT_TRUE(
      Double.standardOutput.starts_with("{\"version\":\"2.8\",\"date\":\"03-04-27\",\"date_iso\":"
                                        "\"2027-03-04\",\"board\":\"Caf\u00E9\","))
      << Double.standardOutput;

  SetUp();
  std::filesystem::remove(start_ / "VANTOR.CFG");
  StartWith({"--check"});
  EXPECT_EQ(ExitCodeOf(RunProgram), 1);
  EXPECT_NE(Double.standardOutput.find("\nboard:          Caf\u00E9\n"), std::string::npos)
      << Double.standardOutput;
  unsetenv("VANTOR_BBS_NAME");
}

// A break ends a dry run with 255 and nothing more, wherever it comes: no
// report, not even the --check report so far that a failure writes.
// A break in a dry run writes no report, only the line that says why the
// run ended.
TEST_F(FullRun, UserBreakEndsADryRunWithoutAnyReport) {
  for (const char* word : {"--check", "--json"}) {
    SetUp();
    StartWith({word});
    ASSERT_EQ(ExitCodeOf(RunProgram), 0);
    const int signalTests = Double.signalTests;
    ASSERT_GT(signalTests, 3);
    for (int n = 1; n <= signalTests; ++n) {
      SCOPED_TRACE(::testing::Message() << word << " break at signal test " << n);
      SetUp();
      StartWith({word});
      Double.breakAtSignalTest = n;
      EXPECT_EQ(ExitCodeOf(RunProgram), 255);
      EXPECT_TRUE(Double.endedWithoutScreen);
      EXPECT_EQ(Double.standardOutput, "");
      EXPECT_EQ(Double.errorLines, std::vector<std::string>{
                                       "vantor: interrupted; no bulletin of this run was written"});
    }
  }
}

TEST_F(FullRun, UserBreakBeforeTheFirstWriteEndsWith255) {
  Double.userBreak = true;
  EXPECT_EQ(ExitCodeOf(RunProgram), 255);
  EXPECT_EQ(ScreenRow(1), "^C");
  EXPECT_EQ(ScreenRow(2), "");
  EXPECT_TRUE(Double.sounds.empty());
}

TEST(UserBreak, WritesCaretCAndALineEndAtTheCursorAndShowsTheCursor) {
  ResetProcess();
  SetUpConsole();
  ClearScreen();
  HideCursor();
  MoveCursor(41, 7);
  Double.userBreak = true;
  EXPECT_EQ(ExitCodeOf([] { WriteText("12345"); }), 255);
  EXPECT_EQ(ScreenRow(7), std::string(40, ' ') + "^C");
  EXPECT_EQ(Screen.cursorColumn, 1);
  EXPECT_EQ(Screen.cursorRow, 8);
  EXPECT_TRUE(Screen.cursorVisible);
  EXPECT_EQ(Double.errorLines,
            std::vector<std::string>{"vantor: interrupted; no bulletin of this run was written"});
}

TEST(RunFailureReport, ShowsNumberAndPlaceAtTheCursorAndExitsWithTheNumber) {
  const struct {
    ErrorCode code;
    int systemError;
    int errorNumber;
    FailureSite site;
    const char* line;
  } cases[] = {
      {ErrorCode::kFileNotFound, 0, 2, {0x2200, 0x0010}, "Runtime error 002 at 2200:0010."},
      {ErrorCode::kNoSuchDrive, 0, 15, {0x1300, 0x0020}, "Runtime error 015 at 1300:0020."},
      {ErrorCode::kDiskFull, 0, 101, {0x3600, 0x0ABC}, "Runtime error 101 at 3600:0ABC."},
      {ErrorCode::kAccessDenied, 0, 5, {0xFFFF, 0x0000}, "Runtime error 005 at FFFF:0000."},
      // The system's own number, for a code of no number of its own.
      {ErrorCode::kSystem, 40, 40, {0x3200, 0x0010}, "Runtime error 040 at 3200:0010."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ResetProcess();
    SetUpConsole();
    ClearScreen();
    HideCursor();
    MoveCursor(1, 7);
    OperationResult failure = ResultOf(c.code, {});
    failure.systemError = c.systemError;
    EXPECT_EQ(ExitCodeOf([&] { RunFailureReport(failure, c.site); }), c.errorNumber);
    EXPECT_EQ(ScreenRow(7), c.line);
    EXPECT_EQ(Screen.cursorColumn, 1);
    EXPECT_EQ(Screen.cursorRow, 8);
    EXPECT_TRUE(Screen.cursorVisible);
  }
}

}  // namespace
}  // namespace vantor
