#include "log/scanner.h"

#include <cstddef>

#include "base/byte_string.h"
#include "base/colours.h"
#include "base/cp437_literal.h"
#include "base/number_text.h"
#include "log/block_scan.h"
#include "log/line_number_text.h"
#include "runtime/console.h"
#include "runtime/host_files.h"
#include "settings/host_node.h"
#include "settings/run_settings.h"

namespace vantor {

ReadEntry CallersLogFile;
CallersLogEndRecord CallersLogEnd;

namespace {

constexpr FailureSite kOpenLogSite = SiteOf(FailureSiteName::OpenLog);
constexpr FailureSite kReadLogSite = SiteOf(FailureSiteName::ReadLog);
constexpr FailureSite kCloseLogSite = SiteOf(FailureSiteName::CloseLog);

constexpr int kProgressRow = 7;
constexpr int kSummaryRow = 8;
constexpr int kLabelColumn = 2;
constexpr int kLineNumberColumn = 41;  // right after the 39-byte label

constexpr std::string_view kProgressLabel = "■ Please Hold... Scanning Line Number: "_cp437;
static_assert(kProgressLabel.size() == kLineNumberColumn - kLabelColumn);

// The log is read in large blocks, never a call per line; the buffer
// lives for the whole process so the scan allocates nothing. The scan sets
// it afresh at its start, so nothing else resets it.
LogScan logScan;

// The scan takes every line as a line of a marked block (block_scan.h);
// CarryRest in block_scan.cpp says how a line that runs on past a block's
// end is carried into the next.
//
// The line number at column 41 of row 7 is rewritten once a block, after
// the block's lines are counted: every call that can look at the screen
// or end the run (the console's writes and the mirror, the break, the
// log's read and close and their failure reports) comes between blocks,
// when the number is up to date. What is left on the screen is what
// writing the number after every line leaves: the number grows, so its
// last value at column 41 covers all earlier ones. Where that does not
// hold (a screen too narrow or too short for the number at column 41 of
// row 7, where each write would wrap or land elsewhere), the numbers of
// the block's lines are written one by one.
struct ShownNumber {
  std::int64_t lines = 0;  // the number on the screen
  LineNumberText text;     // the same, for writing it line by line
};

bool NumberFitsOnItsRow(std::int64_t lines) {
  char digits[kMaxDecimalLength];
  int length = static_cast<int>(FormatDecimal(lines, digits));
  return Screen.rows >= kProgressRow && kLineNumberColumn + length <= Screen.columns;
}

// One line's write of the number: only the digits that changed when the
// number stands at column 41 of row 7, the whole number when that place is
// not on the screen and the text lands elsewhere.
void WriteNextLineNumber(LineNumberText& number) {
  std::size_t changed = CountUp(number);
  if (Screen.rows < kProgressRow ||
      kLineNumberColumn + static_cast<int>(number.length) - 1 > Screen.columns) {
    changed = 0;
  }
  WriteTextAt(kLineNumberColumn + static_cast<int>(changed), kProgressRow,
              DigitsOf(number).substr(changed));
}

// Brings the number on the screen up to `lines`.
void ShowLineNumber(ShownNumber& shown, std::int64_t lines) {
  if (lines == shown.lines) return;
  if (NumberFitsOnItsRow(lines)) {
    // The text grows with the number; set it in one step.
    shown.text.length = FormatDecimal(lines, shown.text.digits);
    shown.lines = lines;
    WriteTextAt(kLineNumberColumn, kProgressRow, DigitsOf(shown.text));
    return;
  }
  while (shown.lines < lines) {
    ++shown.lines;
    WriteNextLineNumber(shown.text);
  }
}

std::int64_t SumOfCounters(const RunStatisticsRecord& statistics, EventRange events) {
  std::int64_t sum = 0;
  for (int k = events.first; k <= events.last; ++k) sum += statistics.counters[k];
  return sum;
}

}  // namespace

void CompleteScanFigures(RunStatisticsRecord& statistics, bool includeLocalLogons) {
  if (!includeLocalLogons) statistics.CountOf(Event::LocalLogOn) = 0;
  statistics.cdRomTotal = SumOfCounters(statistics, kCdRomRequests);
  statistics.doorTotal = SumOfCounters(statistics, kDoors);
}

void ScanCallersLog() {
  HostPath logPath;
  logPath.Append(LogDirectory());
  logPath.Append("Callers.Log");
  FileHandle log = OpenForReadingOrFail(logPath, kOpenLogSite, &CallersLogFile);

  SetTextColour(kLightCyan);
  MoveCursor(kLabelColumn, kProgressRow);
  WriteText(kProgressLabel);
  SetTextColour(kWhite);

  RunStatistics.linesScanned = 0;
  ResetLogScan(logScan);
  ShownNumber shown;
  while (!logScan.ended) {
    platform::InputPart part =
        ReadInputPartOrFail(log, ReadArea(logScan), kLogBlockSize, kReadLogSite);
    if (part.zeros != 0) {
      ScanZeroBytes(logScan, part.zeros);
    } else if (part.bytes == 0) {
      FinishLogScan(logScan);
    } else {
      ScanReadBlock(logScan, part.bytes);
    }
    RunStatistics.linesScanned = logScan.lines;
    ShowLineNumber(shown, logScan.lines);
  }
  CloseReadingOrFail(log, kCloseLogSite);
  CallersLogEnd.ctrlZAt = logScan.ctrlZAt;
  AddTally(logScan.tally, RunStatistics.counters);

  CompleteScanFigures(RunStatistics, RunSettings.includeLocalLogons);

  MoveCursor(kLabelColumn, kSummaryRow);
  SetTextColour(kLightMagenta);
  ByteString summary("■ There Were "_cp437);
  AppendDecimal(summary, CalculationsMade(RunStatistics.linesScanned));
  summary.Append(" Calculations Made!");
  WriteLine(summary);
}

}  // namespace vantor
