#include "driver/run_program.h"

#include "base/colours.h"
#include "base/cp437_literal.h"
#include "base/version_text.h"
#include "bulletin/bulletins.h"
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

// 44 columns, shown in white on banner row 4.
constexpr std::string_view kBannerCredit = "Callers-log statistics for multi-node boards";
static_assert(kBannerCredit.size() == 44);

// The frame of the banner, 47 columns wide.
constexpr std::string_view kBannerTop = "╒═════════════════════════════════════════════╕"_cp437;
constexpr std::string_view kBannerLeft = "│ "_cp437;
constexpr std::string_view kBannerRight = "│"_cp437;
constexpr std::string_view kBannerEmpty = "│                                             │"_cp437;
constexpr std::string_view kBannerBottom = "╘═════════════════════════════════════════════╛"_cp437;
static_assert(kBannerTop.size() == 47 && kBannerEmpty.size() == 47 && kBannerBottom.size() == 47);

template <typename Stage>
void RunStage(Stage stage) {
  stage();
  FlushConsole();
}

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

void RunProgram() {
  AnswerOnStandardOutput();
  // Decided before the console is started, so that it never is.
  if (CommandOutcome outcome = DecideCommandOutcome(CommandLine); IsDryRun(outcome)) {
    RunDryRun(outcome);
  }
  RunStage([] {
    SetUpConsole();
    ClearScreen();
  });
  RunStage(ReadRunSettings);
  RunStage([] { MakeDateStamp('-'); });
  RunStage(HideCursor);
  RunStage(SetUpAnsiPalette);
  RunStage(LoadHostNodeRecord);
  RunStage(ShowBanner);
  RunStage(ScanCallersLog);
  RunStage(FindMostUsedDoor);
  RunStage(WriteModemBulletin);
  RunStage(WriteGeneralBulletin);
  RunStage(WriteMessageBulletin);
  RunStage(WriteDoorBulletin);
  RunStage(RestoreCursor);
  EndRun();
}

}  // namespace vantor
