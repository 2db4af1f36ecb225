/*
 * Reads a history file in blocks of any size, and writes records back out in blocks. A reading is
 * started, fed and finished in that order; its state carries an unfinished line, the line number
 * and the file offsets from one block to the next. Records go into a ring that is turned into date
 * order only at the finish, so the history is not to be used before then. The first fault stops
 * the reading and leaves the history empty.
 */
#include "history/history_file.h"

#include <algorithm>
#include <cstring>

#include "base/number_text.h"
#include "history/calendar.h"

namespace vantor {

namespace {

// Line numbers start at 1, so a fault line of 0 means that none was found; the feeding loop and
// the finish both test it.
void Fail(HistoryReading& reading, HistoryLineFault fault) {
  reading.fault.line = reading.lineNumber;
  reading.fault.fault = fault;
}

// Keeps `record` as the latest of `history`: the oldest dropped beyond the
// dates kept, its place then the next for the reading's ring.
void Keep(HistoryReading& reading, History& history, const HistoryRecord& record) {
  if (history.count < kHistoryDatesKept) {
    history.records[history.count++] = record;
    return;
  }
  history.records[reading.oldest] = record;
  reading.oldest = (reading.oldest + 1) % kHistoryDatesKept;
}

// Reads one whole line (without its LF) as the latest record so far.
void TakeLine(HistoryReading& reading, History& history, std::string_view line) {
  // The line is parsed straight into its place, which in a full ring overwrites the oldest record
  // before the new one is checked. That loses nothing, since a fault empties the history at the
  // finish.
  std::size_t slot = history.count < kHistoryDatesKept ? history.count : reading.oldest;
  HistoryRecord& record = history.records[slot];
  HistoryLineFault fault = ReadHistoryLine(line, record);
  if (fault.fault == HistoryFault::kNone && history.count != 0) {
    // The record before `slot` in the ring; adding the capacity first keeps the unsigned index
    // from going below 0 when `slot` is 0.
    std::size_t latest = (slot + kHistoryDatesKept - 1) % kHistoryDatesKept;
    // An equal date is refused too, so the dates rise strictly and no date appears twice.
    if (CompareDates(record.date, history.records[latest].date) <= 0) {
      fault.fault = HistoryFault::kDateNotAfter;
    }
  }
  if (fault.fault != HistoryFault::kNone) {
    Fail(reading, fault);
    return;
  }
  if (history.count < kHistoryDatesKept) {
    ++history.count;
  } else {
    reading.oldest = (reading.oldest + 1) % kHistoryDatesKept;
  }
  ++reading.lineNumber;
}

// The same for a reading of the latest dates: the line read beside the
// one before it, its day noted, the record kept when it is late enough.
void TakeLatestLine(HistoryReading& reading, History& latest, std::string_view line) {
  bool first = reading.lineNumber == 1;
  HistoryRecord& record = reading.lastRead[reading.lineNumber % 2];
  const HistoryRecord* before = first ? nullptr : &reading.lastRead[(reading.lineNumber - 1) % 2];
  HistoryLineFault fault = ReadHistoryLine(line, record);
  if (fault.fault == HistoryFault::kNone && !first &&
      CompareDates(record.date, before->date) <= 0) {
    fault.fault = HistoryFault::kDateNotAfter;
  }
  if (fault.fault != HistoryFault::kNone) {
    Fail(reading, fault);
    return;
  }
  HistoryDays& days = *reading.days;
  RecordedDay day = DayAdded(before, record);
  if (days.count < kHistoryDatesKept) {
    days.days[days.count++] = day;
  } else {
    days.days[reading.oldestDay] = day;
    reading.oldestDay = (reading.oldestDay + 1) % kHistoryDatesKept;
  }
  if (DayNumber(record.date) >= reading.keepFromDay) {
    // The date just before the first one late enough is kept as well, as the record that the first
    // is measured against. With keepFromDay 100 and dates on days 97, 99 and 101, those of 99 and
    // 101 are kept.
    if (latest.count == 0 && before != nullptr) Keep(reading, latest, *before);
    Keep(reading, latest, record);
  }
  ++reading.lineNumber;
}

}  // namespace

void StartHistoryReading(HistoryReading& reading, History& history) {
  reading = HistoryReading{};
  history.count = 0;
}

void StartLatestHistoryReading(HistoryReading& reading, History& latest, HistoryDays& days,
                               std::int64_t keepFromDay) {
  // This comes first, because it resets the whole reading and would clear `days` and
  // `keepFromDay`. A non-null `days` is what sends each line to TakeLatestLine; the object must
  // outlive the reading.
  StartHistoryReading(reading, latest);
  days.count = 0;
  reading.days = &days;
  reading.keepFromDay = keepFromDay;
}

void FeedHistoryBytes(HistoryReading& reading, History& history, std::string_view bytes) {
  const char* const blockStart = bytes.data();
  const std::int64_t blockOffset = reading.bytesFed;
  reading.bytesFed += static_cast<std::int64_t>(bytes.size());
  while (!bytes.empty() && reading.fault.line == 0) {
    const void* found = std::memchr(bytes.data(), '\n', bytes.size());
    std::size_t end = found
                          ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data())
                          : bytes.size();
    std::string_view part = bytes.substr(0, end);
    bytes.remove_prefix(found ? end + 1 : end);
    // A line longer than the longest of the form is bad however it goes on.
    if (reading.line.Size() + part.size() >= kHistoryLineCapacity) {
      Fail(reading, HistoryLineFault{HistoryFault::kTooLong});
      return;
    }
    if (!found) {
      reading.line.Append(part);
      return;
    }
    // A line that lies whole in the block is read where it stands.
    if (!reading.line.Empty()) {
      reading.line.Append(part);
      part = reading.line;
    }
    if (reading.days != nullptr) {
      TakeLatestLine(reading, history, part);
    } else {
      TakeLine(reading, history, part);
    }
    // Cleared only after the line is taken, since `part` may be a view of these bytes.
    reading.line.length = 0;
    // The line number has moved on by now, so this is where the next line starts. In a block that
    // begins at offset 1000, a line ending with its LF as the 40th byte puts the next at 1040.
    reading.lineStarts.Of(reading.lineNumber) = blockOffset + (bytes.data() - blockStart);
  }
}

HistoryFileFault FinishHistoryReading(HistoryReading& reading, History& history) {
  if (reading.fault.line == 0 && !reading.line.Empty()) {
    Fail(reading, HistoryLineFault{HistoryFault::kNoLineFeed});
  }
  if (reading.fault.line != 0) {
    history.count = 0;
    if (reading.days != nullptr) reading.days->count = 0;
    return reading.fault;
  }
  // `oldest` stays 0 until the ring is full, and then nothing moves. In a full ring of four
  // holding E F C D with `oldest` 2, the turn gives C D E F.
  std::rotate(history.records, history.records + reading.oldest, history.records + history.count);
  if (reading.days != nullptr) {
    HistoryDays& days = *reading.days;
    std::rotate(days.days, days.days + reading.oldestDay, days.days + days.count);
    // The first date kept adds nothing, whatever line came ahead of it.
    if (days.count != 0) days.days[0] = RecordedDay{days.days[0].date, 0, false};
    // No date as late as the periods take: the latest two.
    std::int64_t lines = reading.lineNumber - 1;
    if (history.count == 0) {
      if (lines >= 2) history.records[history.count++] = reading.lastRead[(lines - 1) % 2];
      if (lines >= 1) history.records[history.count++] = reading.lastRead[lines % 2];
    }
  }
  return reading.fault;
}

HistoryFileFault ReadHistoryBytes(History& history, std::string_view bytes) {
  HistoryReading reading;
  StartHistoryReading(reading, history);
  FeedHistoryBytes(reading, history, bytes);
  return FinishHistoryReading(reading, history);
}

FileRange UnchangedFileRange(const HistoryReading& reading, RecordOutcome outcome) {
  const std::int64_t lines = reading.lineNumber - 1;
  const std::int64_t datesKept = static_cast<std::int64_t>(kHistoryDatesKept);
  std::int64_t kept = lines < datesKept ? lines : datesKept;
  std::int64_t dropped = lines - kept;
  if (outcome == RecordOutcome::kAppended && kept == datesKept) ++dropped;
  // Every line ends with its LF, the last at the file's end.
  std::int64_t end = outcome == RecordOutcome::kReplaced && lines != 0
                         ? reading.lineStarts.Of(lines)
                         : reading.bytesFed;
  // With no line left to keep, the range is empty and stands at `end`.
  std::int64_t begin = dropped < lines ? reading.lineStarts.Of(dropped + 1) : end;
  if (begin > end) begin = end;
  return FileRange{begin, end - begin};
}

FixedBytes<300> DescribeHistoryFileFault(const HistoryFileFault& fault) {
  FixedBytes<300> words;
  words.Append("line ");
  AppendDecimal(words, fault.line);
  words.Append(": ");
  words.Append(DescribeHistoryFault(fault.fault, fault.line));
  return words;
}

// Writes whole lines only, and stops when the room left is less than the longest line could need.
// `writing.next` carries the place to the next call, and a return of 0 means that all records are
// written, provided `capacity` is at least kHistoryLineCapacity.
std::size_t FillHistoryBlock(const History& history, HistoryWriting& writing, char* block,
                             std::size_t capacity) {
  std::size_t length = 0;
  while (writing.next < history.count && capacity - length >= kHistoryLineCapacity) {
    length += WriteHistoryLine(history.records[writing.next], block + length);
    ++writing.next;
  }
  return length;
}

}  // namespace vantor
