/*
 * Stands in for the platform layer in tests: time, sound, signals and output touch only the shared
 * record Double, which a test sets beforehand and reads afterwards. Time moves only when Wait or
 * Pause is called, so timed code runs at once and gives the same times on each run. ResetProcess
 * puts the program's globals back to their initial values, and has to come before a test's own
 * settings because it replaces Double whole.
 */
#include "platform_double.h"

#include "bulletin/bulletin_set.h"
#include "bulletin/palette.h"
#include "bulletin/run_history.h"
#include "log/scanner.h"
#include "log/statistics.h"
#include "runtime/console.h"
#include "runtime/interrupted_line.h"
#include "runtime/run_end.h"
#include "settings/bbs_name.h"
#include "settings/date_stamp.h"
#include "settings/host_node.h"
#include "settings/run_settings.h"

namespace vantor::test {

DoubleState Double;

void ResetProcess() {
  Double = DoubleState{};
  Screen = ScreenModel{};
  RunSettings = RunSettingsRecord{};
  CommandLine = CommandWords{};
  HostNodeRecord = HostNodeRecordBytes{};
  NodeFile = ReadEntry{};
  CallersLogFile = ReadEntry{};
  CallersLogEnd = CallersLogEndRecord{};
  BbsName = BbsNameText{};
  BbsNameGiven = ByteString{};
  DateStamp = ByteString{};
  RunDate = platform::LocalDate{};
  RunTime = 0;
  RunStatistics = RunStatisticsRecord{};
  AnsiPalette = AnsiPaletteRecord{};
  ConsoleMode = ConsoleModeRecord{};
  RunEnd = RunEndRecord{};
  RunOutput = RunOutputRecord{};
  // A test that wrote bulletins without putting them in place leaves them
  // pending.
  platform::AbandonAllCreated();
  PendingBulletins = PendingBulletinsRecord{};
  ResetRunHistory();
}

// Columns count from 1. On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so
// the result is empty.
std::string ScreenRow(int row) {
  std::string text;
  for (int column = 1; column <= Screen.columns; ++column) text += Screen.At(column, row).character;
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace vantor::test

namespace vantor::platform {

using test::Double;
using test::SoundEvent;

ConsoleStartup StartConsole() {
  ++Double.consoleStarts;
  return Double.startup;
}
void ConsoleChanged(const ScreenModel&) {}
void FlushConsole(const ScreenModel&) { ++Double.consoleFlushes; }

void StartTone(std::uint16_t hertz) {
  Double.sounds.push_back({SoundEvent::kStartTone, hertz, Double.clock});
}
void StopTone() { Double.sounds.push_back({SoundEvent::kStopTone, 0, Double.clock}); }
void Beep() { Double.sounds.push_back({SoundEvent::kBeep, 0, Double.clock}); }
void Wait(std::uint16_t milliseconds) {
  // Stamped before the clock moves: a 50 ms wait begun at 100 is recorded at 100, and the next
  // event at 150.
  Double.sounds.push_back({SoundEvent::kWait, milliseconds, Double.clock});
  Double.clock += milliseconds;
}

std::int64_t MonotonicMilliseconds() { return Double.clock; }
void Pause(std::uint16_t milliseconds) {
  Double.clock += milliseconds;
  // The hook runs after the clock has advanced, so it sees the time at the pause's end.
  if (Double.duringPause) Double.duringPause();
}

DateAndTime TodaysDateAndTime() { return {Double.today, Double.secondsSince1970}; }

void InstallSignalHandlers() {}
bool SignalPending() {
  ++Double.signalTests;
  // The count already includes this call, so 3 breaks at the third test; 0 turns this off. Once
  // set, userBreak stays set for later calls.
  if (Double.breakAtSignalTest != 0 && Double.signalTests >= Double.breakAtSignalTest) {
    Double.userBreak = true;
  }
  return Double.userBreak;
}
bool UserBreakPending() { return Double.userBreak; }
void ActOnTerminationSignal(const ScreenModel&) {}

void WriteErrorLine(std::string_view line) { Double.errorLines.emplace_back(line); }
void WriteInformingLine(std::string_view line) {
  // Kept in both lists, so errorLines holds the order of all lines.
  Double.errorLines.emplace_back(line);
  Double.informingLines.emplace_back(line);
}
void MakeOutputQuiet() { Double.outputQuiet = true; }
OperationResult WriteStandardOutput(std::string_view bytes) {
  Double.standardOutput.append(bytes);
  return {};
}

// Where the real process would end, the double throws what a run throws.
void EndProcess(const ScreenModel&, int exitCode) {
  AbandonAllCreated();
  throw RunEnded{exitCode};
}

void EndProcessWithoutScreen(int exitCode) {
  AbandonAllCreated();
  // Tells a test which of the two endings ran, as both throw RunEnded.
  Double.endedWithoutScreen = true;
  throw RunEnded{exitCode};
}

}  // namespace vantor::platform
