// The ways a run ends that are not the full run: the failure report of a
// file or directory operation, and the user break.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace vantor {

// The exit code of the ends the program reports in its own words (a
// parameter error, VANTOR.CFG or SFNODE.DAT not found): a calling script must
// see that the run failed.
constexpr int kOwnMessageExitCode = 1;

// The place of a failing operation, shown as SSSS:OOOO. Each module owns one
// segment; each call site within it has its own offset.
struct FailureSite {
  std::uint16_t segment;
  std::uint16_t offset;
};

// Writes "Runtime error NNN at SSSS:OOOO." and a line end at the cursor,
// makes the cursor visible and ends the process with `errorNumber`.
[[noreturn]] void RunFailureReport(int errorNumber, FailureSite site);

// Ends the process with `exitCode` (the cursor left as it is).
[[noreturn]] void EndProgram(int exitCode);

// When the user pressed the break key: "^C" and a line end at the cursor,
// the cursor visible again, exit code 255. Also ends the process on SIGTERM
// or SIGHUP. Returns when nothing is pending.
void ActOnArrivedSignal();
// ActOnArrivedSignal when a signal has arrived: every console write and
// file operation asks, so the test is inline.
inline void ActOnPendingBreak() {
  if (platform::SignalPending()) ActOnArrivedSignal();
}

}  // namespace vantor
