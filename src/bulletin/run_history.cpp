#include "bulletin/run_history.h"

#include "base/cp437_literal.h"
#include "base/number_text.h"
#include "base/printable_text.h"
#include "bulletin/bulletin_writers.h"
#include "history/calendar.h"
#include "history/history_file.h"
#include "log/statistics.h"
#include "runtime/run_end.h"
#include "settings/date_stamp.h"
#include "settings/run_settings.h"

namespace vantor {

RunHistoryRecord RunHistory;

void ResetRunHistory() {
  RunHistory.history.count = 0;
  RunHistory.file = ReadEntry{};
  RunHistory.datesRead = 0;
  RunHistory.firstRead = LocalDate{};
  RunHistory.latestRead = LocalDate{};
  RunHistory.entered = RecordOutcome::kNotRecordable;
  RunHistory.recorded = false;
}

namespace {

constexpr platform::PathForm kPosix = platform::PathForm::kPosix;

// The file is read and written in blocks of this size: a few dozen lines.
constexpr std::size_t kHistoryBlockSize = 64 * 1024;
static_assert(kHistoryBlockSize >= kHistoryLineCapacity);
char historyBlock[kHistoryBlockSize];

struct ReadSites {
  FailureSite open;
  FailureSite read;
  FailureSite close;
};

constexpr ReadSites kReadSites = {SiteOf(FailureSiteName::OpenHistory),
                                  SiteOf(FailureSiteName::ReadHistory),
                                  SiteOf(FailureSiteName::CloseHistory)};
constexpr ReadSites kRecordSites = {SiteOf(FailureSiteName::OpenHistoryToRecord),
                                    SiteOf(FailureSiteName::ReadHistoryToRecord),
                                    SiteOf(FailureSiteName::CloseHistoryToRecord)};

// A bad line: the screen's line names its number, the operator's line the
// file and what is wrong, as "vantor: cannot read the history
// /var/lib/vantor/history: line 3: the date is not after line 2's".
[[noreturn]] void ShowBadLine(const HistoryFileFault& fault, std::string_view path) {
  ByteString screenLine(" ■ Sorry... The History Line "_cp437);
  AppendDecimal(screenLine, fault.line);
  screenLine.Append(" Is Not Valid");
  FailureLineText errorLine("vantor: cannot read the history ");
  AppendPrintable(errorLine, path);
  errorLine.Append(": ");
  AppendPrintable(errorLine, DescribeHistoryFileFault(fault));
  EndWithOwnMessage(errorLine, screenLine, {}, ColourAtEnd::kLightGrey, CursorAtEnd::kRestored);
}

// Reads the file into RunHistory.history: empty when there is no file.
void ReadHistoryFile(const ReadSites& sites, ReadEntry* noted) {
  History& history = RunHistory.history;
  FileHandle file;
  OperationResult opened = OpenForReadingActingOnSignals(HistoryPath(), &file, kPosix);
  if (noted != nullptr) NoteOpenTried(*noted, opened, file);
  if (opened.code == ErrorCode::kFileNotFound) {
    history.count = 0;
    return;
  }
  if (opened.Failed()) RunFailureReport(opened, sites.open);
  HistoryReading reading;
  StartHistoryReading(reading, history);
  for (;;) {
    std::size_t got = ReadOrFail(file, historyBlock, sizeof historyBlock, sites.read);
    if (got == 0) break;
    FeedHistoryBytes(reading, history, std::string_view(historyBlock, got));
  }
  CloseReadingOrFail(file, sites.close);
  HistoryFileFault fault = FinishHistoryReading(reading, history);
  if (fault.line != 0) ShowBadLine(fault, file.path);
}

HistoryRecord RunsRecord() {
  return RecordOfRun(RunStatistics, RunDate, RunSettings.includeLocalLogons);
}

// The run's date is before the latest recorded date (the clock was set
// back): the bulletins stand, the history stays as it is. Told whatever
// --quiet says, as a record not made, not as progress.
void TellDateBeforeLatest(std::string_view path, LocalDate latest) {
  char runText[10];
  char latestText[10];
  FormatIsoDate(RunDate, runText);
  FormatIsoDate(latest, latestText);
  FailureLineText line("vantor: recorded nothing in the history ");
  AppendPrintable(line, path);
  line.Append(": the run's date ");
  line.Append(std::string_view(runText, sizeof runText));
  line.Append(" is before its latest date ");
  line.Append(std::string_view(latestText, sizeof latestText));
  WarnOperator(line);
}

void WriteHistoryFile() {
  FileHandle file =
      CreateOrFail(HistoryPath(), SiteOf(FailureSiteName::CreateHistory), false, kPosix);
  HistoryWriting writing;
  while (std::size_t length =
             FillHistoryBlock(RunHistory.history, writing, historyBlock, sizeof historyBlock)) {
    WriteOrFail(file, std::string_view(historyBlock, length),
                SiteOf(FailureSiteName::WriteHistory));
  }
  CommitOrFail(file, SiteOf(FailureSiteName::CommitHistory));
}

}  // namespace

void ReadRunHistory() {
  if (HistoryPath().empty()) return;
  ReadHistoryFile(kReadSites, &RunHistory.file);
  const History& history = RunHistory.history;
  RunHistory.datesRead = history.count;
  if (history.count == 0) return;
  RunHistory.firstRead = history.records[0].date;
  RunHistory.latestRead = history.records[history.count - 1].date;
}

void EnterRunInHistory() {
  if (HistoryPath().empty()) return;
  RunHistory.entered = RecordRun(RunHistory.history, RunsRecord());
  MakeTrendsRows();
}

void RecordRunHistory() {
  if (HistoryPath().empty()) return;
  LockSecondDirectoryOfFile(HistoryPath(), kPosix, SiteOf(FailureSiteName::LockHistoryDirectory));
  ReadHistoryFile(kRecordSites, nullptr);
  History& history = RunHistory.history;
  HistoryRecord run = RunsRecord();
  // A second run over the same log on the same date leaves the file as it
  // is, byte for byte and untouched.
  bool unchanged = history.count != 0 && history.records[history.count - 1] == run;
  LocalDate latest = history.count != 0 ? history.records[history.count - 1].date : LocalDate{};
  RecordOutcome outcome = RecordRun(history, run);
  if (outcome == RecordOutcome::kBeforeLastDate) {
    TellDateBeforeLatest(RunHistory.file.path.Empty() ? HistoryPath() : RunHistory.file.path.View(),
                         latest);
    return;
  }
  if (outcome == RecordOutcome::kNotRecordable) return;
  if (!unchanged) WriteHistoryFile();
  RunHistory.recorded = true;
}

}  // namespace vantor
