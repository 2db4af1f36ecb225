// The trends of the history that the trends bulletin and the JSON report
// show: the figures of five periods counted back from the run's date, the
// calls of the latest recorded dates, where the record begins and its
// busiest date.
#pragma once

#include <cstddef>
#include <cstdint>

#include "history/history_record.h"

namespace vantor {

// The figures a trend shows, from a record's figures or a date's addition.
struct TrendFigures {
  std::int64_t calls = 0;       // counter 12
  std::int64_t newCallers = 0;  // counter 13
  std::int64_t uploads = 0;     // counter 26
  std::int64_t downloads = 0;   // counter 27
  std::int64_t messages = 0;    // counters 53 and 59
  std::int64_t doorUses = 0;    // the door total
};

TrendFigures TrendFiguresOf(const HistoryFigures& figures);

enum class HistoryPeriod : std::uint8_t { kToday, kWeek, kMonth, kYear, kAllTime };
constexpr int kHistoryPeriodCount = 5;

struct HistoryPeriods {
  TrendFigures figures[kHistoryPeriodCount];  // by HistoryPeriod

  const TrendFigures& Of(HistoryPeriod period) const { return figures[static_cast<int>(period)]; }
};

// The periods of a run on `runDate` whose log holds `runFigures`: what the
// recorded dates add on the run's date (today), on it and the six calendar
// days before it (the week), in its calendar month and in its calendar
// year, none after it; and all time, the log's own figures.
HistoryPeriods PeriodsOf(const History& history, LocalDate runDate,
                         const HistoryFigures& runFigures);

// A recorded date and the calls it adds.
struct RecordedDay {
  LocalDate date;
  std::int64_t calls = 0;
  bool restart = false;
};

// The latest `most` recorded dates, or all when there are fewer, oldest
// first, into `days`; gives how many.
std::size_t LatestDays(const History& history, std::size_t most, RecordedDay days[]);

// The date that adds the most calls, the earliest of equals; `found` is
// false for an empty history.
struct BusiestDay {
  bool found = false;
  RecordedDay day;
};
BusiestDay BusiestDate(const History& history);

}  // namespace vantor
