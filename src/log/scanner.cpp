#include "log/scanner.h"

#include <cstddef>
#include <cstring>

#include "base/byte_string.h"
#include "base/colours.h"
#include "base/cp437_literal.h"
#include "base/number_text.h"
#include "log/keyword_finder.h"
#include "log/line_number_text.h"
#include "log/line_reader.h"
#include "runtime/console.h"
#include "runtime/host_files.h"
#include "settings/host_node.h"
#include "settings/run_settings.h"

namespace vantor {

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

constexpr int kFirstCdRomCounter = 30;
constexpr int kLastCdRomCounter = 37;
constexpr int kLocalLogonCounter = 1;

// The log is read in large blocks, never a call per line; the block lives
// for the whole process so the scan allocates nothing.
constexpr std::size_t kLogBlockSize = 256 * 1024;
alignas(64) char logBlock[kLogBlockSize + kMarkingSlack];
BlockMarks logBlockMarks;
static_assert(kLogBlockSize <= kMaxMarkedBlock && kLineSlack <= kMarkingSlack);

// The line number at column 41 of row 7, rewritten for every line. Only the
// digits that changed are written again, which leaves the same screen as
// writing the whole number at column 41.
void ShowLineNumber(LineNumberText& number) {
  std::size_t changed = CountUp(number);
  if (kLineNumberColumn + static_cast<int>(number.length) - 1 > Screen.columns) changed = 0;
  if (changed + 1 == number.length) {
    // Nine lines in ten: one digit.
    WriteCharacterAt(kLineNumberColumn + static_cast<int>(changed), kProgressRow,
                     number.digits[changed]);
    return;
  }
  WriteTextAt(kLineNumberColumn + static_cast<int>(changed), kProgressRow,
              DigitsOf(number).substr(changed));
}

std::int64_t SumOfCounters(const RunStatisticsRecord& statistics, int first, int last) {
  std::int64_t sum = 0;
  for (int k = first; k <= last; ++k) sum += statistics.counters[k];
  return sum;
}

// A line view of the reader, which has the slack that the finder reads.
void CountReadLine(std::string_view line, RunStatisticsRecord& statistics) {
  ++statistics.linesScanned;
  AddToCounters(FindKeywords(line.data(), line.size()), statistics.counters);
}

// A line of the marked block, or one gathered across blocks.
void CountBlockLine(std::string_view line, const LineBlock& block,
                    RunStatisticsRecord& statistics) {
  if (line.data() < block.start || line.data() >= block.end) {
    CountReadLine(line, statistics);
    return;
  }
  ++statistics.linesScanned;
  std::size_t start = static_cast<std::size_t>(line.data() - block.start);
  AddMarkedKeywords(block.start, start, line.size(), *block.marks, statistics.counters);
}

// The lines of a marked block without a byte 0: its whole lines are
// counted from the CR marks and numbered on the screen one by one, and the
// keywords of all that lie wholly in the block are tallied afterwards in
// one pass. A line of 79 bytes or more may be cut, so its keywords are
// found on their own.
void CountBlockLines(LineReader& reader, LineBlock& block, LineNumberText& lineNumber,
                     KeywordTally& tally) {
  std::size_t from = 0, to = 0;
  bool any = false;
  auto countLongLine = [&](std::size_t start, std::size_t length) {
    AddMarkedKeywords(block.start, start, kRetainedLineLength, logBlockMarks,
                      RunStatistics.counters);
    ClearCandidates(logBlockMarks, start, start + length);
  };
  std::string_view line;
  for (;;) {
    MarkedLines taken = TakeMarkedLines(reader, block, kRetainedLineLength, countLongLine);
    if (taken.count != 0) {
      for (std::size_t i = 0; i < taken.count; ++i) ShowLineNumber(lineNumber);
      RunStatistics.linesScanned += static_cast<std::int64_t>(taken.count);
      if (!any) from = taken.from;
      any = true;
      to = taken.to;
    }
    if (!NextLine(reader, block, &line)) break;
    ShowLineNumber(lineNumber);
    if (line.data() < block.start || line.data() >= block.end) {
      CountReadLine(line, RunStatistics);
      continue;
    }
    ++RunStatistics.linesScanned;
    std::size_t start = static_cast<std::size_t>(line.data() - block.start);
    if (!any) from = start;
    any = true;
    to = static_cast<std::size_t>(block.next - block.start);
    if (line.size() == kRetainedLineLength) {
      AddMarkedKeywords(block.start, start, line.size(), logBlockMarks, RunStatistics.counters);
      ClearCandidates(logBlockMarks, start, to);
    }
  }
  TallyMarkedLines(block.start, from, to, logBlockMarks, tally);
}

}  // namespace

void CountLine(std::string_view line, RunStatisticsRecord& statistics) {
  char padded[kRetainedLineLength + kLineSlack] = {};
  std::size_t length = line.size() < kRetainedLineLength ? line.size() : kRetainedLineLength;
  std::memcpy(padded, line.data(), length);
  CountReadLine(std::string_view(padded, length), statistics);
}

void CompleteScanFigures(RunStatisticsRecord& statistics, bool includeLocalLogons) {
  if (!includeLocalLogons) statistics.counters[kLocalLogonCounter] = 0;
  statistics.cdRomTotal = SumOfCounters(statistics, kFirstCdRomCounter, kLastCdRomCounter);
  statistics.doorTotal = SumOfCounters(statistics, kFirstDoorCounter, kLastDoorCounter);
}

void ScanCallersLog() {
  HostPath logPath;
  logPath.Append(LogDirectory());
  logPath.Append("Callers.Log");
  FileHandle log = OpenForReadingOrFail(logPath, kOpenLogSite);

  SetTextColour(kLightCyan);
  MoveCursor(kLabelColumn, kProgressRow);
  WriteText(kProgressLabel);
  SetTextColour(kWhite);

  RunStatistics.linesScanned = 0;
  LineNumberText lineNumber;
  LineReader reader;
  KeywordTally tally;
  std::string_view line;
  for (;;) {
    std::size_t got = ReadOrFail(log, logBlock, kLogBlockSize, kReadLogSite);
    if (got == 0) {
      if (FinishLines(reader, &line)) {
        ShowLineNumber(lineNumber);
        CountReadLine(line, RunStatistics);
      }
      break;
    }
    LineBlock block = MakeLineBlock(logBlock, got);
    MarkBlock(block.start, static_cast<std::size_t>(block.end - block.start), logBlockMarks);
    block.marks = &logBlockMarks;
    if (logBlockMarks.anyZero) {
      // Lines cut at a byte 0 are rare enough to be searched one by one.
      while (NextLine(reader, block, &line)) {
        ShowLineNumber(lineNumber);
        CountBlockLine(line, block, RunStatistics);
      }
    } else {
      CountBlockLines(reader, block, lineNumber, tally);
    }
    if (reader.ended) break;
  }
  CloseReadingOrFail(log, kCloseLogSite);
  AddTally(tally, RunStatistics.counters);

  CompleteScanFigures(RunStatistics, RunSettings.includeLocalLogons);

  MoveCursor(kLabelColumn, kSummaryRow);
  SetTextColour(kLightMagenta);
  ByteString summary("■ There Were "_cp437);
  AppendDecimal(summary, CalculationsMade(RunStatistics.linesScanned));
  summary.Append(" Calculations Made!");
  WriteLine(summary);
}

}  // namespace vantor
