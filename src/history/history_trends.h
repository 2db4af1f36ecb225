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

// The first day (DayNumber) whose date the periods of a run on `runDate`
// take: the earlier of its week's first and its year's first.
std::int64_t EarliestPeriodDay(LocalDate runDate);

// A recorded date and the calls it adds.
struct RecordedDay {
  LocalDate date;
  std::int64_t calls = 0;
  bool restart = false;
};

// The calls that `later` adds after `earlier`, as WhatDateAdds gives them;
// none, and no restart, without an earlier date (the first date).
RecordedDay DayAdded(const HistoryRecord* earlier, const HistoryRecord& later);

// Every date of a history with the calls it adds, oldest first: all that
// the latest days and the busiest date take from it, a few bytes a date.
struct HistoryDays {
  std::size_t count = 0;
  RecordedDay days[kHistoryDatesKept];
};

// The days of `history` into `days`.
void DaysOf(const History& history, HistoryDays& days);

// The latest `most` recorded dates, or all when there are fewer, oldest
// first, into `latest`; gives how many.
std::size_t LatestDays(const HistoryDays& days, std::size_t most, RecordedDay latest[]);
std::size_t LatestDays(const History& history, std::size_t most, RecordedDay latest[]);

// The date that adds the most calls, the earliest of equals; `found` is
// false for an empty history.
struct BusiestDay {
  bool found = false;
  RecordedDay day;
};
BusiestDay BusiestDate(const HistoryDays& days);
BusiestDay BusiestDate(const History& history);

}  // namespace vantor
