// Histories for the tests of the history layer and its report: made on the
// heap (a history is megabytes), records of a few figures, and the file's
// bytes of a history.
#pragma once

#include <memory>
#include <string>

#include "history/history_file.h"
#include "history/history_record.h"

namespace vantor::test {

inline std::unique_ptr<History> NewHistory() { return std::make_unique<History>(); }

// A record on `date` of a log of `lines` lines whose calls are `calls` and
// whose every other count is `others`.
inline HistoryRecord RecordOn(LocalDate date, std::int64_t calls, std::int64_t lines = 100,
                              std::int64_t others = 0) {
  HistoryRecord record;
  record.date = date;
  record.figures.lines = lines;
  for (int k = 1; k <= kKeywordCount; ++k) record.figures.counts[k] = others;
  record.figures.counts[NumberOf(Event::Caller)] = calls;
  record.localLogonsCounted = true;
  return record;
}

// The line of `record`, its LF included.
inline std::string LineOf(const HistoryRecord& record) {
  char text[kHistoryLineCapacity];
  return std::string(text, WriteHistoryLine(record, text));
}

inline LocalDate NextDay(LocalDate date) {
  if (++date.day <= DaysInMonth(date.year, date.month)) return date;
  date.day = 1;
  if (++date.month <= 12) return date;
  return LocalDate{date.year + 1, 1, 1};
}

// The file of `history`, written in blocks of `blockSize` bytes.
inline std::string HistoryText(const History& history,
                               std::size_t blockSize = 16 * kHistoryLineCapacity) {
  std::string text;
  std::string block(blockSize, '\0');
  HistoryWriting writing;
  while (std::size_t length = FillHistoryBlock(history, writing, block.data(), block.size())) {
    text.append(block, 0, length);
  }
  return text;
}

}  // namespace vantor::test
