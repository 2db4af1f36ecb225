#include "driver/run_program.h"

#include "base/colours.h"
#include "base/cp437_literal.h"
#include "base/version_text.h"
#include "bulletin/bulletin_path.h"
#include "bulletin/bulletins.h"
#include "bulletin/combined_bulletin.h"
#include "bulletin/palette.h"
#include "driver/dry_run.h"
#include "log/most_used_door.h"
#include "log/scanner.h"
#include "platform/platform.h"
#include "runtime/console.h"
#include "runtime/run_end.h"
#include "settings/date_stamp.h"
#include "settings/host_node.h"
#include "settings/run_settings.h"

namespace vantor {

namespace {

// Shown in light blue on banner row 2, then 15 blanks.
constexpr auto kBannerTitle = WithVersionInColumns<29>("VANTOR v");

// 44 columns, shown in white on banner row 4; the last is a blank, so the
// text stands one column clear of the frame's right border, as the title
// on row 2 does.
constexpr std::string_view kBannerCredit = "Callers-log statistics of multi-node boards ";
static_assert(kBannerCredit.size() == 44 && kBannerCredit.back() == ' ');

// The frame of the banner, 47 columns wide.
constexpr std::string_view kBannerTop = "╒═════════════════════════════════════════════╕"_cp437;
constexpr std::string_view kBannerLeft = "│ "_cp437;
constexpr std::string_view kBannerRight = "│"_cp437;
constexpr std::string_view kBannerEmpty = "│                                             │"_cp437;
constexpr std::string_view kBannerBottom = "╘═════════════════════════════════════════════╛"_cp437;
static_assert(kBannerTop.size() == 47 && kBannerEmpty.size() == 47 && kBannerBottom.size() == 47);

}  // namespace

void ShowBanner() {
  SetTextColour(kYellow);
  WriteLine(kBannerTop);
  WriteText(kBannerLeft);
  SetTextColour(kLightBlue);
  WriteText(kBannerTitle.View());
  WriteText("               ");
  SetTextColour(kYellow);
  WriteLine(kBannerRight);
  WriteLine(kBannerEmpty);
  WriteText(kBannerLeft);
  SetTextColour(kWhite);
  WriteText(kBannerCredit);
  SetTextColour(kYellow);
  WriteLine(kBannerRight);
  WriteLine(kBannerEmpty);
  WriteLine(kBannerBottom);

  static constexpr struct {
    std::uint16_t hertz;
    std::uint16_t milliseconds;
  } kTones[] = {{100, 200}, {250, 200}, {400, 200}, {550, 200}, {900, 500}};
  for (const auto& tone : kTones) {
    StartTone(tone.hertz);
    Wait(tone.milliseconds);
  }
  StopTone();
}

void EndRun() {
  MoveCursor(1, 12);
  SetBackgroundColour(kBlack);
  SetTextColour(kLightGrey);
  WriteText(" ");
  StartTone(900);
  Wait(550);
  StopTone();
  EndProgram(0);
}

namespace {

void StartConsole() {
  SetUpConsole();
  ClearScreen();
}

void MakeRunDateStamp() { MakeDateStamp('-'); }

// The stages of a run, in their order, each followed by a flush of the
// console. A stage that ends the run ends the process there.
constexpr void (*kStages[])() = {
    StartConsole,                      // 1: the console, its size and mode, cleared
    ReadRunSettings,                   // 2: command line and VANTOR.CFG
    MakeRunDateStamp,                  // 3: the date every bulletin carries
    HideCursor,                        // 4
    SetUpAnsiPalette,                  // 5: the colour escapes of the bulletins
    LoadHostNodeRecord,                // 6: the board's name, SFNODE.DAT, its directories
    ShowBanner,                        // 7: the banner and its tones
    ScanCallersLog,                    // 8: the 84 counts of the callers log
    FindMostUsedDoor,                  // 9
    LockTextDirectory,                 // 10: no other run writes the board's files from here
    WriteModemBulletin,                // 11
    WriteGeneralBulletin,              // 12
    WriteMessageBulletin,              // 13
    WriteDoorBulletin,                 // 14
    JoinCombinedBulletinInAppendMode,  // 15: the four joined into one in append mode
    RemoveNoneBulletins,               // 16: the bulletins named NONE erased
    RestoreCursor,                     // 17
};

}  // namespace

void RunProgram() {
  AnswerOnStandardOutput();
  // Decided before the console is started, so that it never is; the dry
  // run takes stages 2, 3, 6, 8 and 9 alone.
  if (CommandOutcome outcome = DecideCommandOutcome(CommandLine); IsDryRun(outcome)) {
    RunDryRun(outcome);
  }
  for (auto stage : kStages) {
    stage();
    FlushConsole();
  }
  EndRun();
}

}  // namespace vantor
