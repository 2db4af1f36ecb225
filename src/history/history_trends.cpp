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

// The calls a date adds, as WhatDateAdds gives them, without the other
// figures: the busiest date takes them from every date. Counter 1's own
// rule does not touch the calls.
constexpr int kCalls = NumberOf(Event::Caller);
static_assert(kCalls != NumberOf(Event::LocalLogOn));

RecordedDay DayOf(const History& history, std::size_t index) {
  const HistoryRecord& later = history.records[index];
  RecordedDay day{later.date, 0, false};
  if (index == 0) return day;
  const HistoryRecord& earlier = history.records[index - 1];
  day.restart = IsRestart(earlier, later);
  std::int64_t now = later.figures.counts[kCalls];
  day.calls = day.restart ? now : now - earlier.figures.counts[kCalls];
  return day;
}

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

HistoryPeriods PeriodsOf(const History& history, LocalDate runDate,
                         const HistoryFigures& runFigures) {
  HistoryPeriods periods;
  periods.figures[static_cast<int>(HistoryPeriod::kAllTime)] = TrendFiguresOf(runFigures);
  std::int64_t runDay = DayNumber(runDate);
  // The earliest day of the week and of the year; the dates are in order,
  // so the walk back from the latest stops before both.
  std::int64_t weekStart = runDay - 6;
  std::int64_t yearStart = DayNumber(LocalDate{runDate.year, 1, 1});
  std::int64_t earliest = weekStart < yearStart ? weekStart : yearStart;
  for (std::size_t index = history.count; index-- > 0;) {
    LocalDate date = history.records[index].date;
    std::int64_t day = DayNumber(date);
    if (day < earliest) break;
    if (day > runDay) continue;
    TrendFigures added = TrendFiguresOf(WhatDateAdds(history, index).figures);
    bool sameYear = date.year == runDate.year;
    if (day == runDay) AddTrend(periods.figures[static_cast<int>(HistoryPeriod::kToday)], added);
    if (day >= weekStart) AddTrend(periods.figures[static_cast<int>(HistoryPeriod::kWeek)], added);
    if (sameYear && date.month == runDate.month)
      AddTrend(periods.figures[static_cast<int>(HistoryPeriod::kMonth)], added);
    if (sameYear) AddTrend(periods.figures[static_cast<int>(HistoryPeriod::kYear)], added);
  }
  return periods;
}

std::size_t LatestDays(const History& history, std::size_t most, RecordedDay days[]) {
  std::size_t count = history.count < most ? history.count : most;
  std::size_t first = history.count - count;
  for (std::size_t i = 0; i < count; ++i) days[i] = DayOf(history, first + i);
  return count;
}

BusiestDay BusiestDate(const History& history) {
  BusiestDay busiest;
  for (std::size_t index = 0; index < history.count; ++index) {
    RecordedDay day = DayOf(history, index);
    if (!busiest.found || day.calls > busiest.day.calls) {
      busiest.found = true;
      busiest.day = day;
    }
  }
  return busiest;
}

}  // namespace vantor
