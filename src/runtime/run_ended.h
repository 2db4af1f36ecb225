// The end of a run as one exception. Every end that the program decides
// (EndProgram) and the user break throw RunEnded; the stack unwinds to the
// one catch in main, which ends the process (EndProcessAfterRun). A dry
// run catches it on the way to write its report so far, and throws it on.
// Nothing else catches it, so no code may hold a catch (...) that would
// keep a run going after its end.
#pragma once

namespace vantor {

struct RunEnded {
  int exitCode = 0;
  // The break key: nothing more is done before the process ends, no
  // report of a dry run either.
  bool byUserBreak = false;
};

// The exit code of a user break.
constexpr int kUserBreakExitCode = 255;

}  // namespace vantor
