/*
 * Runs either a dry run, which never comes back here, or the stages of kStages in order and then
 * the closing tone.
 */
#include "driver/run_program.h"

#include "base/colours.h"
#include "driver/dry_run.h"
#include "driver/stages.h"
#include "runtime/console.h"
#include "runtime/run_end.h"
#include "settings/run_settings.h"

namespace vantor {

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
  // Ends the run itself for --help or --version, so --help wins over a --dry-run beside it.
  AnswerOnStandardOutput();
  // Decided before the console is started, so that it never is.
  if (CommandOutcome outcome = DecideCommandOutcome(CommandLine); IsDryRun(outcome)) {
    RunDryRun(outcome);
  }
  for (const Stage& stage : kStages) {
    stage.run();
    FlushConsole();
  }
  EndRun();
}

}  // namespace vantor
