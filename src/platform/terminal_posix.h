// The end of the console, for the process-end and signal paths.
#pragma once

#include "base/screen_model.h"

namespace vantor::platform {

// On a terminal: the latest screen drawn, the colours reset, the cursor
// shown where the model has it. Otherwise the screen model as text. Gives
// the errno of the first of these writes that failed, 0 when all went out.
int FinishConsole(const ScreenModel& screen);

// Whether the screen is mirrored to a terminal (from StartConsole on).
bool MirroringToTerminal();

// The test by which StartConsole chooses the terminal: standard output is a
// terminal and TERM is set, not empty and not "dumb". Out of it nobody
// watches the run, and its tones are neither sounded nor waited for.
bool OutputTakesTheScreen();

// The lines that WriteErrorLine and WriteInformingLine kept while the
// screen was mirrored, written to standard error once the terminal is
// restored; and, when the run failed, the informing lines that quiet
// output held back.
void WriteKeptErrorLines(bool runFailed);

// Whether MakeOutputQuiet was called out of a terminal: the screen is then
// not written when the process ends.
bool OutputQuiet();

// After a termination signal: the terminal left usable (latest screen,
// colours reset, cursor shown); nothing is written when it is not one.
void RestoreTerminal(const ScreenModel& screen);

// After the process was stopped and continued, or the terminal was resized:
// the shell may have written over the screen, so it is drawn whole again at
// the terminal's current size, the keyboard echo off again (unless the
// process is now in the background).
void RedrawTerminal(const ScreenModel& screen);

// From a signal handler, with async-signal-safe calls only: the colours
// reset, the cursor shown and the keyboard modes given back.
void RestoreTerminalInSignalHandler();

}  // namespace vantor::platform
