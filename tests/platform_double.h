// The test double of the platform's system part: no terminal, no speaker,
// no real time. Tests read the screen from vantor::Screen, the sounds and
// waits from the event list, and catch the end of the process: the end of
// the process throws RunEnded, as the end of a run does (process_end.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "runtime/run_ended.h"

namespace vantor::test {

struct SoundEvent {
  enum Kind { kStartTone, kStopTone, kBeep, kWait } kind;
  int value;        // hertz or milliseconds
  std::int64_t at;  // virtual milliseconds since the double was reset
};

struct DoubleState {
  platform::ConsoleStartup startup;
  platform::LocalDate today{1996, 1, 5};
  std::int64_t secondsSince1970 = 820800000;  // 1996-01-05 00:00 UTC
  bool userBreak = false;
  // When not 0: the break key is pressed just before that test for a
  // pending signal (counted from 1), as if during the work before it.
  int breakAtSignalTest = 0;
  int signalTests = 0;  // tests for a pending signal made so far
  std::int64_t clock = 0;
  // Called at every Pause, after the clock moved on (a lock let go, a break).
  std::function<void()> duringPause;
  std::vector<SoundEvent> sounds;
  int consoleStarts = 0;  // StartConsole's calls
  int consoleFlushes = 0;
  bool endedWithoutScreen = false;  // the end was EndProcessWithoutScreen
  // The lines on standard error (WriteErrorLine's and WriteInformingLine's),
  // without line ends; and of them, those that only inform.
  std::vector<std::string> errorLines;
  std::vector<std::string> informingLines;
  bool outputQuiet = false;    // MakeOutputQuiet was called
  std::string standardOutput;  // WriteStandardOutput's bytes
};

extern DoubleState Double;

// Back to a fresh process: the double's state and every process-wide record
// of the program (screen, settings, node record, date, statistics, palette).
void ResetProcess();

// The screen rows as text (CP437 bytes, trailing blanks removed).
std::string ScreenRow(int row);

}  // namespace vantor::test
