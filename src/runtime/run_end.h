// The ends of a run that the program decides: the failure report of a file
// or directory operation, and the end of the process with an exit code.
// (The user break is acted on by the console, at its next write.)
#pragma once

#include <cstdint>

#include "base/failure_sites.h"
#include "platform/platform.h"

namespace vantor {

// The exit code of the ends the program reports in its own words (a
// parameter error, VANTOR.CFG or SFNODE.DAT not found): a calling script must
// see that the run failed.
constexpr int kOwnMessageExitCode = 1;

// Writes "Runtime error NNN at SSSS:OOOO." and a line end at the cursor,
// makes the cursor visible and ends the process with `errorNumber`.
[[noreturn]] void RunFailureReport(int errorNumber, FailureSite site);

// Ends the process with `exitCode` (the cursor left as it is).
[[noreturn]] void EndProgram(int exitCode);

}  // namespace vantor
