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
  RunHistory.days.count = 0;
  RunHistory.readingKept = false;
  RunHistory.file = ReadEntry{};
  RunHistory.datesRead = 0;
  RunHistory.firstRead = LocalDate{};
  RunHistory.latestRead = LocalDate{};
  RunHistory.found = false;
  RunHistory.identity = platform::FileIdentity{};
  RunHistory.entered = RecordOutcome::kNotRecordable;
  RunHistory.enteredChanges = false;
  RunHistory.recorded = false;
}

void NoteRunHistoryDays() {
  DaysOf(RunHistory.history, RunHistory.days);
  RunHistory.readingKept = false;
}

namespace {

constexpr platform::PathForm kPosix = platform::PathForm::kPosix;

// The file is read a block at a time, and copied from the file when it is
// written back: a history of any length takes the one block.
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

// How the file stood when it was opened: found or not, and which.
struct OpenedHistory {
  FileHandle file;
  bool found = false;
  platform::FileIdentity identity;
};

OpenedHistory OpenHistoryFile(const ReadSites& sites, ReadEntry* noted) {
  OpenedHistory opened;
  OperationResult result = OpenForReadingActingOnSignals(HistoryPath(), &opened.file, kPosix);
  if (noted != nullptr) NoteOpenTried(*noted, result, opened.file);
  if (result.code == ErrorCode::kFileNotFound) return opened;
  if (result.Failed()) RunFailureReport(result, sites.open);
  opened.found = true;
  opened.identity = platform::IdentityOfOpenFile(opened.file);
  return opened;
}

// Reads the file opened into RunHistory: empty when there is none.
void ReadHistoryFile(const OpenedHistory& opened, const ReadSites& sites) {
  History& history = RunHistory.history;
  HistoryDays& days = RunHistory.days;
  HistoryReading& reading = RunHistory.reading;
  StartLatestHistoryReading(reading, history, days, EarliestPeriodDay(RunDate));
  RunHistory.readingKept = true;
  if (!opened.found) return;
  const FileHandle& file = opened.file;
  while (std::size_t got = ReadOrFail(file, historyBlock, sizeof historyBlock, sites.read)) {
    FeedHistoryBytes(reading, history, std::string_view(historyBlock, got));
  }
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

// Copies the bytes `range` of the file read as `from` into `to`. A file
// that ends before them was cut short in place since it was read: the
// history it held is not written back short.
void CopyUnchangedBytes(const FileHandle& from, FileRange range, const FileHandle& to) {
  SeekReadingOrFail(from, range.offset, kRecordSites.read);
  std::int64_t left = range.length;
  while (left > 0) {
    std::size_t wanted = left < static_cast<std::int64_t>(sizeof historyBlock)
                             ? static_cast<std::size_t>(left)
                             : sizeof historyBlock;
    std::size_t got = ReadOrFail(from, historyBlock, wanted, kRecordSites.read);
    if (got == 0)
      RunFailureReport(ResultOf(ErrorCode::kShortRecord, from.path.View()), kRecordSites.read);
    WriteOrFail(to, std::string_view(historyBlock, got), SiteOf(FailureSiteName::WriteHistory));
    left -= static_cast<std::int64_t>(got);
  }
}

// Writes the file of the history with the run's record entered as
// `outcome`: the bytes of the file read as `read` that stay, and the line
// of the latest record after them; or, where the history is not the file
// as read, every line made from its record a block at a time.
void WriteHistoryFile(RecordOutcome outcome, const OpenedHistory& read) {
  const History& history = RunHistory.history;
  FileHandle file =
      CreateOrFail(HistoryPath(), SiteOf(FailureSiteName::CreateHistory), false, kPosix);
  if (RunHistory.readingKept) {
    if (read.found)
      CopyUnchangedBytes(read.file, UnchangedFileRange(RunHistory.reading, outcome), file);
    std::size_t length = WriteHistoryLine(history.records[history.count - 1], historyBlock);
    WriteOrFail(file, std::string_view(historyBlock, length),
                SiteOf(FailureSiteName::WriteHistory));
  } else {
    HistoryWriting writing;
    while (std::size_t length =
               FillHistoryBlock(history, writing, historyBlock, sizeof historyBlock)) {
      WriteOrFail(file, std::string_view(historyBlock, length),
                  SiteOf(FailureSiteName::WriteHistory));
    }
  }
  CommitOrFail(file, SiteOf(FailureSiteName::CommitHistory));
}

}  // namespace

void ReadRunHistory() {
  if (HistoryPath().empty()) return;
  OpenedHistory opened = OpenHistoryFile(kReadSites, &RunHistory.file);
  ReadHistoryFile(opened, kReadSites);
  if (opened.found) CloseReadingOrFail(opened.file, kReadSites.close);
  RunHistory.found = opened.found;
  RunHistory.identity = opened.identity;
  const History& history = RunHistory.history;
  RunHistory.datesRead = RunHistory.days.count;
  if (history.count == 0) return;
  RunHistory.firstRead = RunHistory.days.days[0].date;
  RunHistory.latestRead = history.records[history.count - 1].date;
}

// Enters the run's record into RunHistory.history; gives whether that
// changed a byte of it.
bool EnterRun(RecordOutcome* outcome) {
  History& history = RunHistory.history;
  HistoryRecord run = RunsRecord();
  bool same = history.count != 0 && history.records[history.count - 1] == run;
  *outcome = RecordRun(history, run);
  RecordRunDay(RunHistory.days, history, *outcome);
  return (*outcome == RecordOutcome::kAppended || *outcome == RecordOutcome::kReplaced) && !same;
}

void EnterRunInHistory() {
  if (HistoryPath().empty()) return;
  RunHistory.enteredChanges = EnterRun(&RunHistory.entered);
  MakeTrendsRows();
}

void RecordRunHistory() {
  if (HistoryPath().empty()) return;
  LockSecondDirectoryOfFile(HistoryPath(), kPosix, SiteOf(FailureSiteName::LockHistoryDirectory));
  OpenedHistory opened = OpenHistoryFile(kRecordSites, nullptr);
  // The file read before the banner, unchanged: the history holds it, the
  // run's record entered already.
  bool asRead =
      opened.found == RunHistory.found && (!opened.found || opened.identity == RunHistory.identity);
  RecordOutcome outcome = RunHistory.entered;
  bool changes = RunHistory.enteredChanges;
  LocalDate latest = RunHistory.latestRead;
  if (!asRead) {
    ReadHistoryFile(opened, kRecordSites);
    const History& history = RunHistory.history;
    latest = history.count != 0 ? history.records[history.count - 1].date : LocalDate{};
    changes = EnterRun(&outcome);
  }
  // The file stays open for the copy of its bytes that stay.
  if (changes) WriteHistoryFile(outcome, opened);
  if (opened.found) CloseReadingOrFail(opened.file, kRecordSites.close);
  if (outcome == RecordOutcome::kBeforeLastDate) {
    TellDateBeforeLatest(RunHistory.file.path.Empty() ? HistoryPath() : RunHistory.file.path.View(),
                         latest);
    return;
  }
  if (outcome == RecordOutcome::kNotRecordable) return;
  RunHistory.recorded = true;
}

}  // namespace vantor
