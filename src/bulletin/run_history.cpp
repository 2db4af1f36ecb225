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
  RunHistory.bytesKept = false;
  RunHistory.bytes = {};
  RunHistory.bytesLines = 0;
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
  RunHistory.bytesKept = false;
}

namespace {

constexpr platform::PathForm kPosix = platform::PathForm::kPosix;

// A file that fits is read whole into one buffer, a block at a time, then
// checked, and kept there for the write: room for the longest file of the
// dates kept and the run's line after it. A longer one holds more dates
// than are kept: it is read on a block at a time into the whole history,
// and written from its records.
constexpr std::size_t kHistoryBlockSize = 256 * 1024;
constexpr std::size_t kHistoryBytesCapacity =
    kHistoryDatesKept * kHistoryLineCapacity + kHistoryLineCapacity;
static_assert(kHistoryBlockSize >= kHistoryLineCapacity);
char historyBytes[kHistoryBytesCapacity];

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
  RunHistory.bytesKept = !opened.found;
  RunHistory.bytes = std::string_view(historyBytes, 0);
  RunHistory.bytesLines = 0;
  if (!opened.found) {
    history.count = 0;
    days.count = 0;
    return;
  }
  const FileHandle& file = opened.file;
  // The file into the buffer, until its end or until no file of the dates
  // kept could be longer.
  std::size_t held = 0;
  bool whole = false;
  while (sizeof historyBytes - held > kHistoryLineCapacity) {
    std::size_t room = sizeof historyBytes - held - kHistoryLineCapacity;
    std::size_t got = ReadOrFail(file, historyBytes + held,
                                 room < kHistoryBlockSize ? room : kHistoryBlockSize, sites.read);
    if (got == 0) {
      whole = true;
      break;
    }
    held += got;
  }
  HistoryReading reading;
  if (whole) {
    StartLatestHistoryReading(reading, history, days, EarliestPeriodDay(RunDate));
    FeedHistoryBytes(reading, history, std::string_view(historyBytes, held));
  } else {
    StartHistoryReading(reading, history);
    FeedHistoryBytes(reading, history, std::string_view(historyBytes, held));
    while (std::size_t got = ReadOrFail(file, historyBytes, kHistoryBlockSize, sites.read)) {
      FeedHistoryBytes(reading, history, std::string_view(historyBytes, got));
    }
  }
  CloseReadingOrFail(file, sites.close);
  HistoryFileFault fault = FinishHistoryReading(reading, history);
  if (fault.line != 0) ShowBadLine(fault, file.path);
  if (whole) {
    RunHistory.bytesKept = true;
    RunHistory.bytes = std::string_view(historyBytes, held);
    RunHistory.bytesLines = static_cast<std::size_t>(reading.lineNumber - 1);
  } else {
    DaysOf(history, days);
  }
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

// Writes the file of the history with the run's record entered as
// `outcome`: the bytes kept, less the lines that the outcome drops, and the
// line of the latest record after them, in one write; or, where the bytes
// were not kept, every line made from its record a block at a time.
void WriteHistoryFile(RecordOutcome outcome) {
  const History& history = RunHistory.history;
  FileHandle file =
      CreateOrFail(HistoryPath(), SiteOf(FailureSiteName::CreateHistory), false, kPosix);
  if (RunHistory.bytesKept) {
    std::string_view unchanged =
        UnchangedFileBytes(RunHistory.bytes, RunHistory.bytesLines, outcome);
    // The line goes in the buffer after the bytes that stay, over any line
    // it replaces: the buffer is then no longer the file as read.
    std::size_t start = static_cast<std::size_t>(unchanged.data() - historyBytes);
    std::size_t end = start + unchanged.size();
    end += WriteHistoryLine(history.records[history.count - 1], historyBytes + end);
    RunHistory.bytesKept = false;
    WriteOrFail(file, std::string_view(historyBytes + start, end - start),
                SiteOf(FailureSiteName::WriteHistory));
  } else {
    HistoryWriting writing;
    while (std::size_t length =
               FillHistoryBlock(history, writing, historyBytes, kHistoryBlockSize)) {
      WriteOrFail(file, std::string_view(historyBytes, length),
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
  if (asRead) {
    if (opened.found) CloseReadingOrFail(opened.file, kRecordSites.close);
  } else {
    ReadHistoryFile(opened, kRecordSites);
    const History& history = RunHistory.history;
    latest = history.count != 0 ? history.records[history.count - 1].date : LocalDate{};
    changes = EnterRun(&outcome);
  }
  if (outcome == RecordOutcome::kBeforeLastDate) {
    TellDateBeforeLatest(RunHistory.file.path.Empty() ? HistoryPath() : RunHistory.file.path.View(),
                         latest);
    return;
  }
  if (outcome == RecordOutcome::kNotRecordable) return;
  // A second run over the same log on the same date leaves the file as it
  // is, byte for byte and untouched.
  if (changes) WriteHistoryFile(outcome);
  RunHistory.recorded = true;
}

}  // namespace vantor
