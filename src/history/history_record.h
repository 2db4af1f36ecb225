// The history: the figures that runs recorded, one record a date, in date
// order, the latest 3,660 dates (ten years) of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "history/calendar.h"
#include "log/keywords.h"
#include "log/statistics.h"

namespace vantor {

// The figures of a callers log that a date's record keeps and that add up
// over dates: every one 0 or above.
struct HistoryFigures {
  std::int64_t lines = 0;
  std::int64_t counts[kKeywordCount + 1] = {};  // indexed 1 to 84; [0] is unused and 0
  std::int64_t cdRomTotal = 0;
  std::int64_t doorTotal = 0;
};

struct HistoryRecord {
  LocalDate date;
  HistoryFigures figures;
  // Whether counter 1 counted local logons on that date.
  bool localLogonsCounted = false;
};

constexpr std::size_t kHistoryDatesKept = 3660;

struct History {
  std::size_t count = 0;
  HistoryRecord records[kHistoryDatesKept];  // the first `count`, oldest first
};

// The record of a run's figures under `date`.
HistoryRecord RecordOfRun(const RunStatisticsRecord& statistics, LocalDate date,
                          bool localLogonsCounted);

// Whether a history file can hold `record`: a calendar date and no figure
// below 0.
bool IsRecordable(const HistoryRecord& record);

bool operator==(const HistoryFigures& a, const HistoryFigures& b);
bool operator==(const HistoryRecord& a, const HistoryRecord& b);

}  // namespace vantor
