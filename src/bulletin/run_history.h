// The history file of a run with --history: read before the banner, the
// run's record entered as if recorded for the trends bulletin and the
// reports, and recorded once the run's bulletins are in place. Its path is
// a POSIX path as the operator gives it (platform::PathForm::kPosix): split
// at "/" alone, its names exact. The history itself, with no platform call,
// is the history layer's (src/history/).
#pragma once

#include <string_view>

#include "history/history_file.h"
#include "history/history_record.h"
#include "history/history_recording.h"
#include "history/history_trends.h"
#include "runtime/host_files.h"

namespace vantor {

// A process-wide record, filled by the three stages below, read by the
// trends bulletin, the metrics and the dry runs' reports;
// test::ResetProcess sets it back (through ResetRunHistory).
struct RunHistoryRecord {
  // The file's latest dates as read, then with the run's record entered:
  // all of them, or, as the read of a file keeps them, those the periods
  // of the run's date take (StartLatestHistoryReading).
  History history;
  // Every date of the history with the calls it adds.
  HistoryDays days;
  // The latest read of the file, finished, when the history is the file as
  // it read: its lines are then the lines of their records, so the file is
  // written back as its bytes that stay (UnchangedFileRange), copied from
  // the file, with only the run's line made anew.
  bool readingKept = false;
  HistoryReading reading;
  ReadEntry file;  // as the read before the banner opened it
  // The file as that read found it: its dates, the first and the latest.
  std::size_t datesRead = 0;
  LocalDate firstRead;
  LocalDate latestRead;
  // The file as the read before the banner opened it: none when missing.
  bool found = false;
  platform::FileIdentity identity;
  RecordOutcome entered = RecordOutcome::kNotRecordable;
  bool enteredChanges = false;  // entering the run's record changed a byte of the history
  bool recorded = false;        // the run's record is in the file
};

// A few megabytes: set back by ResetRunHistory, never by assignment.
extern RunHistoryRecord RunHistory;
void ResetRunHistory();

// RunHistory.days made from RunHistory.history, the whole history, as for
// a history made in place rather than read.
void NoteRunHistoryDays();

// The stage after the node record: reads the file of --history into
// RunHistory. A missing file is an empty history; a line not of the one
// form ends the run in the program's own words, before anything is
// written.
void ReadRunHistory();

// The stage after the count: the run's record entered into the history as
// it is read (the file untouched), for the trends and the reports.
void EnterRunInHistory();

// The stage after the bulletins are in place: under the lock of the
// history's directory, taken after the text directory's, the file is
// opened again, and read again when it is not the file read before the
// banner, unchanged (another run may have recorded since); the run's record
// is entered and the file replaced whole. A run dated before the latest
// date records nothing and says so; one that changes no byte writes
// nothing.
void RecordRunHistory();

}  // namespace vantor
