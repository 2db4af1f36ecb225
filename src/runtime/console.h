// The console: one screen model of CP437 cells that every stage writes to
// through the operations below. The platform mirrors the model to a
// terminal, or prints it as text when the process ends.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/screen_model.h"
#include "platform/platform.h"

namespace vantor {

// The screen: a process-wide record, written by every stage through the
// operations below and shown by the platform (mirrored to a terminal as it
// changes, or dumped as text at the end); test::ResetProcess sets it back.
extern ScreenModel Screen;

// Takes the size and start-up mode from the platform.
void SetUpConsole();

// For a run whose only output is on standard output, a report or the
// answer to --help or --version (decided before the console's stage, which
// it never calls): the stages still write to the screen model, but nothing
// of it is drawn or dumped, no tone is played and no wait made, and the
// process ends through platform::EndProcessWithoutScreen. A process-wide
// record, set by the settings stage for an answer on standard output and
// by the dry runs, read by the console's operations and the end of the
// process; test::ResetProcess sets it back.
struct ConsoleModeRecord {
  bool screenHidden = false;
};
extern ConsoleModeRecord ConsoleMode;
inline void HideScreen() { ConsoleMode.screenHidden = true; }
inline bool ScreenHidden() { return ConsoleMode.screenHidden; }

// The screen's operations. Every write first acts on a pending user break.
void ClearScreen();
void MoveCursor(int column, int row);
void SetTextColour(int colour);
void SetBackgroundColour(int colour);
void WriteText(std::string_view bytes);
void WriteLine(std::string_view bytes);
// MoveCursor, then WriteText, as one console write: what a figure that is
// rewritten in place (the scan's line number, once a block) uses.
void WriteTextAt(int column, int row, std::string_view bytes);
void StartTone(std::uint16_t hertz);
void StopTone();
void Wait(std::uint16_t milliseconds);
void HideCursor();
void RestoreCursor();

// Brings the terminal up to date; called at every stage end.
void FlushConsole();

// 900 Hz for 350 ms.
void ErrorTone();

// When the user pressed the break key: "^C" and a line end at the cursor,
// the operator told on standard error (InterruptedLine), the cursor visible
// again, and the run ended with 255 (RunEnded, marked as a break; a hidden
// screen gets neither the caret nor the cursor). The six signals that end a
// run (SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM) end the process
// here, in the platform, by that signal. Returns when nothing is pending.
void ActOnArrivedSignal();
// ActOnArrivedSignal when a signal has arrived: every console write and
// file operation asks, so the test is inline.
inline void ActOnPendingBreak() {
  if (platform::SignalPending()) ActOnArrivedSignal();
}

}  // namespace vantor
