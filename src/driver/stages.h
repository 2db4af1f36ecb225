// The stages of a run in their order, and which of them a dry run runs.
#pragma once

#include <cstddef>

#include "bulletin/bulletin_path.h"
#include "bulletin/bulletin_set.h"
#include "bulletin/bulletins.h"
#include "bulletin/combined_bulletin.h"
#include "bulletin/palette.h"
#include "bulletin/run_history.h"
#include "driver/banner.h"
#include "log/most_used_door.h"
#include "log/scanner.h"
#include "report/metrics_file.h"
#include "report/output_files.h"
#include "report/web_page_file.h"
#include "runtime/console.h"
#include "settings/date_stamp.h"
#include "settings/host_node.h"
#include "settings/run_settings.h"

namespace vantor {

// What a dry run (--check, --json) does with a stage: runs it as a run
// does, or leaves it out. It runs the reads, the count and the palette
// (which the sizes of the colour forms take), and leaves out every stage
// that draws, sounds, locks or writes; its report stands in for what those
// would have done.
enum class InDryRun { kRuns, kLeftOut };

struct Stage {
  void (*run)();
  InDryRun inDryRun;
};

inline void StartConsole() {
  SetUpConsole();
  ClearScreen();
}

inline void MakeRunDateStamp() { MakeDateStamp('-'); }

// The stages of a run, in their order. A run follows each with a flush of
// the console; a stage that ends the run throws RunEnded there.
inline constexpr Stage kStages[] = {
    // 1: the console, its size and mode, cleared
    {StartConsole, InDryRun::kLeftOut},
    // 2: command line and VANTOR.CFG
    {ReadRunSettings, InDryRun::kRuns},
    // 3: the date every bulletin carries
    {MakeRunDateStamp, InDryRun::kRuns},
    // 4: the cursor hidden for the run
    {HideCursor, InDryRun::kLeftOut},
    // 5: the colour escapes of the bulletins
    {SetUpAnsiPalette, InDryRun::kRuns},
    // 6: the board's name, SFNODE.DAT, its directories
    {LoadHostNodeRecord, InDryRun::kRuns},
    // 7: no output named where another file of the run goes
    {CheckOutputFiles, InDryRun::kRuns},
    // 8: the history of --history, checked whole before anything is shown or written
    {ReadRunHistory, InDryRun::kRuns},
    // 9: the banner and its tones
    {ShowBanner, InDryRun::kLeftOut},
    // 10: the 84 counts of the callers log
    {ScanCallersLog, InDryRun::kRuns},
    // 11: the most-used door
    {FindMostUsedDoor, InDryRun::kRuns},
    // 12: the run's figures entered into the history as read, for the trends
    {EnterRunInHistory, InDryRun::kRuns},
    // 13: no other run writes the board's files from here
    {LockTextDirectory, InDryRun::kLeftOut},
    // 14 to 18: the bulletins, in the order of their kinds
    {WriteModemBulletin, InDryRun::kLeftOut},
    {WriteGeneralBulletin, InDryRun::kLeftOut},
    {WriteMessageBulletin, InDryRun::kLeftOut},
    {WriteDoorBulletin, InDryRun::kLeftOut},
    {WriteTrendsBulletin, InDryRun::kLeftOut},
    // 19: the set of a normal run put in place in one step
    {PutBulletinsInPlace, InDryRun::kLeftOut},
    // 20: the four joined into one in append mode
    {JoinCombinedBulletinInAppendMode, InDryRun::kLeftOut},
    // 21: the run's figures recorded in the history, once its bulletins are in place
    {RecordRunHistory, InDryRun::kLeftOut},
    // 22: the bulletins named NONE erased
    {RemoveNoneBulletins, InDryRun::kLeftOut},
    // 23, 24: the page and the metrics, after the history
    {WriteWebPageFile, InDryRun::kLeftOut},
    {WriteMetricsFile, InDryRun::kLeftOut},
    // 25: the cursor shown again
    {RestoreCursor, InDryRun::kLeftOut},
};

inline constexpr std::size_t kStageCount = sizeof kStages / sizeof kStages[0];

// The place of `stage` in kStages, from 0; kStageCount when it has none.
constexpr std::size_t PlaceOfStage(void (*stage)()) {
  for (std::size_t place = 0; place < kStageCount; ++place) {
    if (kStages[place].run == stage) return place;
  }
  return kStageCount;
}

}  // namespace vantor
