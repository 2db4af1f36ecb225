// `vantor --check` and `vantor --json`: the stages of kStages that a dry
// run runs (stages.h: the reads and the count of a normal run), and then a
// report on standard output in place of the bulletins. Nothing is written,
// locked or erased, no tone is played, and the screen is neither drawn nor
// dumped.
#pragma once

#include "settings/command_line.h"

namespace vantor {

// Runs the dry run that `outcome` asks for and ends the run: 0 when a
// normal run would have been ready to write, else the run's exit code with
// its stderr line. A failed --json leaves standard output empty; a failed
// --check writes its report as far as it got, when it catches the run's
// end on its way to main. A user break writes no report.
[[noreturn]] void RunDryRun(CommandOutcome outcome);

}  // namespace vantor
