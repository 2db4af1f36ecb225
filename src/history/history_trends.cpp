/*
 * Turns the running totals of the recorded dates into what each date added, and from that into
 * period sums, latest days and the busiest date. PeriodsOf walks the records themselves; the other
 * queries work on HistoryDays, which DaysOf fills through DayAdded. Both ways rely on the records
 * being in date order.
 */
#include "history/history_trends.h"

#include "history/calendar.h"
#include "history/date_additions.h"

namespace vantor {

namespace {

void AddTrend(TrendFigures& sum, const TrendFigures& more) {
  sum.calls = AddFigures(sum.calls, more.calls);
  sum.newCallers = AddFigures(sum.newCallers, more.newCallers);
  sum.uploads = AddFigures(sum.uploads, more.uploads);
  sum.downloads = AddFigures(sum.downloads, more.downloads);
  sum.messages = AddFigures(sum.messages, more.messages);
  sum.doorUses = AddFigures(sum.doorUses, more.doorUses);
}

// A history's days for the forms of LatestDays and BusiestDate that take
// the history itself.
HistoryDays daysOfHistory;

}  // namespace

TrendFigures TrendFiguresOf(const HistoryFigures& figures) {
  TrendFigures trend;
  trend.calls = figures.counts[NumberOf(Event::Caller)];
  trend.newCallers = figures.counts[NumberOf(Event::NewUser)];
  trend.uploads = figures.counts[NumberOf(Event::Uploaded)];
  trend.downloads = figures.counts[NumberOf(Event::Downloaded)];
  trend.messages = AddFigures(figures.counts[NumberOf(Event::Public)],
                              figures.counts[NumberOf(Event::NonPublic)]);
  trend.doorUses = figures.doorTotal;
  return trend;
}

// For a run on 2028-01-02 the week begins on 2027-12-27, before the year does, so the week's start
// is given; for 2027-03-03 it is January 1.
std::int64_t EarliestPeriodDay(LocalDate runDate) {
  std::int64_t weekStart = DayNumber(runDate) - 6;
  std::int64_t yearStart = DayNumber(LocalDate{runDate.year, 1, 1});
  return weekStart < yearStart ? weekStart : yearStart;
}

HistoryPeriods PeriodsOf(const History& history, LocalDate runDate,
                         const HistoryFigures& runFigures) {
  HistoryPeriods periods;
  periods.figures[static_cast<int>(HistoryPeriod::kAllTime)] = TrendFiguresOf(runFigures);
  std::int64_t runDay = DayNumber(runDate);
  // The dates are in order, so the walk back from the latest stops before
  // the earliest day of the week and of the year.
  std::int64_t weekStart = runDay - 6;
  std::int64_t earliest = EarliestPeriodDay(runDate);
  // The index is tested before it is lowered, so record 0 is still visited and an empty history
  // never enters the loop.
  for (std::size_t index = history.count; index-- > 0;) {
    LocalDate date = history.records[index].date;
    std::int64_t day = DayNumber(date);
    if (day < earliest) break;
    // Dates after the run come first in the walk back, so they are passed over and the walk goes
    // on.
    if (day > runDay) continue;
    TrendFigures added = TrendFiguresOf(WhatDateAdds(history, index).figures);
    // A week across New Year reaches into the year before: for a run on 2028-01-02, 2027-12-31
    // counts for the week but not for the year.
    bool sameYear = date.year == runDate.year;
    if (day == runDay) AddTrend(periods.figures[static_cast<int>(HistoryPeriod::kToday)], added);
    if (day >= weekStart) AddTrend(periods.figures[static_cast<int>(HistoryPeriod::kWeek)], added);
    if (sameYear && date.month == runDate.month)
      AddTrend(periods.figures[static_cast<int>(HistoryPeriod::kMonth)], added);
    if (sameYear) AddTrend(periods.figures[static_cast<int>(HistoryPeriod::kYear)], added);
  }
  return periods;
}

RecordedDay DayAdded(const HistoryRecord* earlier, const HistoryRecord& later) {
  // Counter 1's own rule in WhatDateAdds does not touch the calls.
  constexpr int kCalls = NumberOf(Event::Caller);
  static_assert(kCalls != NumberOf(Event::LocalLogOn));
  RecordedDay day{later.date, 0, false};
  // A record holds the log's running total, so without an earlier record there is no telling how
  // much of it belongs to this date.
  if (earlier == nullptr) return day;
  day.restart = IsRestart(*earlier, later);
  std::int64_t now = later.figures.counts[kCalls];
  // After a restart the count began again from nothing and belongs to the date whole: 27 followed
  // by 2 gives 2, not -25.
  day.calls = day.restart ? now : now - earlier->figures.counts[kCalls];
  return day;
}

void DaysOf(const History& history, HistoryDays& days) {
  days.count = history.count;
  for (std::size_t i = 0; i < history.count; ++i) {
    days.days[i] = DayAdded(i == 0 ? nullptr : &history.records[i - 1], history.records[i]);
  }
}

std::size_t LatestDays(const HistoryDays& days, std::size_t most, RecordedDay latest[]) {
  std::size_t count = days.count < most ? days.count : most;
  // With 5 days and `most` 3 the copy starts at index 2. The caller's array needs room for `most`
  // entries or for every day, whichever is fewer.
  std::size_t first = days.count - count;
  for (std::size_t i = 0; i < count; ++i) latest[i] = days.days[first + i];
  return count;
}

// Each call refills the shared daysOfHistory, so two calls must not run at the same time; the
// results are copies and outlast the next call.
std::size_t LatestDays(const History& history, std::size_t most, RecordedDay latest[]) {
  DaysOf(history, daysOfHistory);
  return LatestDays(daysOfHistory, most, latest);
}

BusiestDay BusiestDate(const HistoryDays& days) {
  BusiestDay busiest;
  for (std::size_t index = 0; index < days.count; ++index) {
    const RecordedDay& day = days.days[index];
    // The first day is taken even when it adds 0 calls; after it only a strictly larger count
    // wins, which keeps the earliest of equals.
    if (!busiest.found || day.calls > busiest.day.calls) {
      busiest.found = true;
      busiest.day = day;
    }
  }
  return busiest;
}

BusiestDay BusiestDate(const History& history) {
  DaysOf(history, daysOfHistory);
  return BusiestDate(daysOfHistory);
}

}  // namespace vantor
