// The history file: its lines read into the history, and the history
// written back as the file's bytes. Both go a block at a time, so a file of
// any length takes the same memory.
//
// The reader takes every line in turn, each of the one form of
// history_line.h and each date after the line before's; an empty last line
// (the file ending with its LF) is allowed, and an empty file is an empty
// history. A file of more dates than the history keeps is read and checked
// whole, and its latest 3,660 dates are kept. The first bad line ends the
// reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/byte_string.h"
#include "history/history_line.h"
#include "history/history_record.h"
#include "history/history_recording.h"
#include "history/history_trends.h"

namespace vantor {

struct HistoryFileFault {
  std::int64_t line = 0;  // counted from 1; 0 while there is no fault
  HistoryLineFault fault;
};

// Where each of the latest lines of a file begins, by line number from 1:
// enough of them for any line that a write back of the dates kept starts
// or ends at (UnchangedFileRange).
struct HistoryLineStarts {
  static constexpr std::int64_t kHeld = static_cast<std::int64_t>(kHistoryDatesKept) + 1;
  std::int64_t at[kHeld] = {};

  std::int64_t& Of(std::int64_t line) { return at[line % kHeld]; }
  std::int64_t Of(std::int64_t line) const { return at[line % kHeld]; }
};

struct HistoryReading {
  FixedBytes<kHistoryLineCapacity> line;  // the line being read, without its LF
  bool lineTooLong = false;
  std::int64_t lineNumber = 1;  // the line being read
  std::int64_t bytesFed = 0;    // the file's bytes read so far
  HistoryLineStarts lineStarts;
  std::size_t oldest = 0;  // where the oldest kept record stands, once more have been read
  HistoryFileFault fault;
  // A reading of the latest dates (StartLatestHistoryReading): every date's
  // day, and the latest two records read, by line number.
  HistoryDays* days = nullptr;
  std::int64_t keepFromDay = 0;
  std::size_t oldestDay = 0;
  HistoryRecord lastRead[2];
};

// Empties `history` and starts reading a file into it.
void StartHistoryReading(HistoryReading& reading, History& history);

// Starts reading a file for what the trends and a run's record take of
// it, in a few hundred kilobytes where the whole history takes megabytes:
// into `days` every date the history keeps, with the calls it adds, and
// into `latest` only its latest dates: those from the day `keepFromDay`
// (EarliestPeriodDay) on and the date before them, and at least the
// latest two; every date when they are all as late. The file is checked
// whole as by StartHistoryReading.
void StartLatestHistoryReading(HistoryReading& reading, History& latest, HistoryDays& days,
                               std::int64_t keepFromDay);

// Reads the next bytes of the file.
void FeedHistoryBytes(HistoryReading& reading, History& history, std::string_view bytes);

// Ends the reading at the file's end: the fault of the first bad line, if
// any, and then `history` (and the days) are left empty.
HistoryFileFault FinishHistoryReading(HistoryReading& reading, History& history);

// The whole file at once.
HistoryFileFault ReadHistoryBytes(History& history, std::string_view bytes);

// The part of a history file that stays as it stands when `outcome`
// entered a run's record into the history read from it: the file then is
// these bytes and the line of its latest record. `reading` is the finished
// reading of the whole file, without a fault. The lines before the dates
// kept are left out, and the oldest kept too when an appended record is one
// more than the dates kept; a replaced record's line too.
struct FileRange {
  std::int64_t offset = 0;
  std::int64_t length = 0;
};
FileRange UnchangedFileRange(const HistoryReading& reading, RecordOutcome outcome);

// The operator's words for a fault: "line 3: the date is not after line
// 2's".
FixedBytes<300> DescribeHistoryFileFault(const HistoryFileFault& fault);

struct HistoryWriting {
  std::size_t next = 0;  // the record whose line comes next
};

// Writes into `block` (room for `capacity` bytes, at least
// kHistoryLineCapacity) the lines of the records from `writing.next` on
// that fit whole, and gives their length: 0 once every line is written.
// The blocks in turn are the file.
std::size_t FillHistoryBlock(const History& history, HistoryWriting& writing, char* block,
                             std::size_t capacity);

}  // namespace vantor
