// The end of the console, for the process-end and signal paths.
#pragma once

#include "base/screen_model.h"

namespace vantor::platform {

// On a terminal: the latest screen drawn, the colours reset, the cursor
// shown where the model has it. Otherwise the screen model as text.
void FinishConsole(const ScreenModel& screen);

// After a termination signal: the terminal left usable (latest screen,
// colours reset, cursor shown); nothing is written when it is not one.
void RestoreTerminal(const ScreenModel& screen);

// After the process was stopped and continued: the shell wrote over the
// screen, so it is drawn whole again, the keyboard echo off again.
void RedrawTerminal(const ScreenModel& screen);

}  // namespace vantor::platform
