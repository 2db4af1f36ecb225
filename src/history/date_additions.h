// What a recorded date adds to the board's figures: its figures less those
// of the date recorded before it, or, where the log was begun again
// (rotated or trimmed) in between, its own figures since the new log
// began. The first date recorded is where the record begins and adds
// nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "history/history_record.h"

namespace vantor {

struct DateAddition {
  HistoryFigures figures;  // each 0 or above
  bool restart = false;    // the log was begun again since the date before
};

// Whether the log was begun again between two records: its line count, a
// count or a total went down. Counter 1 takes no part: it falls to 0 on
// its own when local logons stop being counted.
bool IsRestart(const HistoryRecord& earlier, const HistoryRecord& later);

// What the date of `history.records[index]` adds.
DateAddition WhatDateAdds(const History& history, std::size_t index);

// a + b held at INT64_MAX (or INT64_MIN): a history file may hold figures
// so large that their sums do not fit, and a run's own counters fall below
// 0 when they wrap, as its bulletins show them.
constexpr std::int64_t AddFigures(std::int64_t a, std::int64_t b) {
  if (b > 0 && a > INT64_MAX - b) return INT64_MAX;
  if (b < 0 && a < INT64_MIN - b) return INT64_MIN;
  return a + b;
}

}  // namespace vantor
