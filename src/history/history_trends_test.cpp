/*
 * Checks the period sums, the latest days and the busiest date on small histories written straight
 * into the records, without RecordRun, so each test must itself give its dates in order. The calls
 * put in are running totals, while the expected values are what single dates add. The period cases
 * use powers of two, so that one sum shows exactly which dates were taken.
 */
#include "history/history_trends.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "history_fixtures.h"

namespace vantor {
namespace {

using test::NewHistory;
using test::RecordOn;

// Dates whose i-th adds 2^i calls (the first, where the record begins,
// adds nothing), so that a period's calls tell which dates it took.
std::unique_ptr<History> PowersOfTwo(std::initializer_list<LocalDate> dates) {
  // The totals run 0, 2, 6, 14 and so on. The power doubles for the first date as well, though
  // nothing is added there, so that the date at index i adds 2^i.
  auto history = NewHistory();
  std::int64_t calls = 0;
  std::int64_t power = 1;
  for (LocalDate date : dates) {
    if (history->count != 0) calls += power;
    power *= 2;
    history->records[history->count++] = RecordOn(date, calls);
  }
  return history;
}

// The sum expected when exactly the dates at these indexes are taken: indexes 2 and 3 give 4 + 8 =
// 12.
std::int64_t CallsOf(std::initializer_list<int> dates) {
  std::int64_t calls = 0;
  for (int i : dates) calls += std::int64_t{1} << i;
  return calls;
}

TEST(HistoryTrends, PeriodsCountBackFromTheRunDateByTheCalendar) {
  struct Case {
    const char* name;
    std::unique_ptr<History> history;
    LocalDate run;
    std::int64_t today, week, month, year;
  };
  // Each case lists its dates, the run's date and then the sums for today, week, month and year.
  // In the first, the week of March 3 begins on February 25, so index 2 is in and February 24,
  // index 1, is out: 4 + 8 + 16 + 32 = 60. Index 0 is left out of every list because the first
  // date adds nothing. The leap day cases move that edge: six days before March 5 is February 28
  // in 2028 but February 27 in 2027.
  Case cases[] = {
      {"a week across a month end",
       PowersOfTwo({{2027, 2, 20},
                    {2027, 2, 24},
                    {2027, 2, 25},
                    {2027, 2, 28},
                    {2027, 3, 1},
                    {2027, 3, 3}}),
       {2027, 3, 3},
       CallsOf({5}),
       CallsOf({2, 3, 4, 5}),
       CallsOf({4, 5}),
       CallsOf({1, 2, 3, 4, 5})},
      {"a week across a year end",
       PowersOfTwo({{2027, 12, 20},
                    {2027, 12, 26},
                    {2027, 12, 27},
                    {2027, 12, 31},
                    {2028, 1, 1},
                    {2028, 1, 2}}),
       {2028, 1, 2},
       CallsOf({5}),
       CallsOf({2, 3, 4, 5}),
       CallsOf({4, 5}),
       CallsOf({4, 5})},
      {"a week over a leap day",
       PowersOfTwo({{2028, 2, 22}, {2028, 2, 27}, {2028, 2, 28}, {2028, 2, 29}, {2028, 3, 5}}),
       {2028, 3, 5},
       CallsOf({4}),
       CallsOf({2, 3, 4}),
       CallsOf({4}),
       CallsOf({1, 2, 3, 4})},
      {"the same week in a common year",
       PowersOfTwo({{2027, 2, 20}, {2027, 2, 26}, {2027, 2, 27}, {2027, 2, 28}, {2027, 3, 5}}),
       {2027, 3, 5},
       CallsOf({4}),
       CallsOf({2, 3, 4}),
       CallsOf({4}),
       CallsOf({1, 2, 3, 4})},
      {"a century year without a leap day",
       PowersOfTwo({{1900, 2, 26}, {1900, 2, 27}, {1900, 2, 28}, {1900, 3, 1}, {1900, 3, 6}}),
       {1900, 3, 6},
       CallsOf({4}),
       CallsOf({2, 3, 4}),
       CallsOf({3, 4}),
       CallsOf({1, 2, 3, 4})},
      {"the month of the year before is not this month",
       PowersOfTwo({{2026, 3, 10}, {2026, 3, 15}, {2027, 3, 1}, {2027, 3, 15}}),
       {2027, 3, 15},
       CallsOf({3}),
       CallsOf({3}),
       CallsOf({2, 3}),
       CallsOf({2, 3})},
      {"the run date not recorded, a later date recorded",
       PowersOfTwo({{2027, 6, 1}, {2027, 6, 5}, {2027, 6, 10}}),
       {2027, 6, 7},
       0,
       CallsOf({1}),
       CallsOf({1}),
       CallsOf({1})},
      {"only the first date: nothing added", PowersOfTwo({{2027, 6, 1}}), {2027, 6, 1}, 0, 0, 0, 0},
      {"no history", NewHistory(), {2027, 6, 1}, 0, 0, 0, 0},
  };
  // The sums of the dates are all even, so 777 can come only from the log's own figures passed in
  // here, even with no history.
  HistoryFigures allTime;
  allTime.counts[NumberOf(Event::Caller)] = 777;
  for (const Case& c : cases) {
    HistoryPeriods periods = PeriodsOf(*c.history, c.run, allTime);
    EXPECT_EQ(periods.Of(HistoryPeriod::kToday).calls, c.today) << c.name;
    EXPECT_EQ(periods.Of(HistoryPeriod::kWeek).calls, c.week) << c.name;
    EXPECT_EQ(periods.Of(HistoryPeriod::kMonth).calls, c.month) << c.name;
    EXPECT_EQ(periods.Of(HistoryPeriod::kYear).calls, c.year) << c.name;
    EXPECT_EQ(periods.Of(HistoryPeriod::kAllTime).calls, 777) << c.name;
  }
}

TEST(HistoryTrends, TheTrendFiguresAreTheirCountersAndTheDoorTotal) {
  HistoryFigures figures;
  // Each counter holds 1000 plus its own number, so a figure taken from the wrong counter shows
  // which one it was.
  for (int k = 1; k <= kKeywordCount; ++k) figures.counts[k] = 1000 + k;
  figures.doorTotal = 5;
  TrendFigures trend = TrendFiguresOf(figures);
  EXPECT_EQ(trend.calls, 1012);
  EXPECT_EQ(trend.newCallers, 1013);
  EXPECT_EQ(trend.uploads, 1026);
  EXPECT_EQ(trend.downloads, 1027);
  EXPECT_EQ(trend.messages, 1053 + 1059);
  EXPECT_EQ(trend.doorUses, 5);
}

TEST(HistoryTrends, PeriodSumsPastTheLargestFigureStayAtIt) {
  auto history = NewHistory();
  history->records[0] = RecordOn({2027, 1, 1}, 0, 10);
  history->records[1] = RecordOn({2027, 1, 2}, INT64_MAX, 5);  // begun again
  history->records[2] = RecordOn({2027, 1, 3}, INT64_MAX, 1);  // and again
  history->count = 3;
  HistoryFigures allTime;
  allTime.counts[NumberOf(Event::Public)] = INT64_MAX;
  allTime.counts[NumberOf(Event::NonPublic)] = INT64_MAX;
  HistoryPeriods periods = PeriodsOf(*history, {2027, 1, 3}, allTime);
  // Two dates that each add INT64_MAX fall in this year; the sum must stay at the limit and not
  // wrap below 0.
  EXPECT_EQ(periods.Of(HistoryPeriod::kYear).calls, INT64_MAX);
  EXPECT_EQ(periods.Of(HistoryPeriod::kAllTime).messages, INT64_MAX);
}

// Calls added 0, 5, 9, 9 and, after a restart, 2.
std::unique_ptr<History> FiveDays() {
  auto history = NewHistory();
  // Running totals: 9 - 4 = 5, 18 - 9 = 9 and 27 - 18 = 9. In the last record both calls and lines
  // fall, so its 2 calls count whole.
  const std::int64_t calls[] = {4, 9, 18, 27, 2};
  const std::int64_t lines[] = {10, 20, 30, 40, 3};
  LocalDate date{2027, 12, 30};
  for (int i = 0; i < 5; ++i) {
    history->records[history->count++] = RecordOn(date, calls[i], lines[i]);
    date = test::NextDay(date);
  }
  return history;
}

TEST(HistoryTrends, TheLatestDaysComeOldestFirstWithTheirCallsAndRestarts) {
  auto history = FiveDays();
  RecordedDay days[31];
  ASSERT_EQ(LatestDays(*history, 3, days), 3u);
  EXPECT_EQ(CompareDates(days[0].date, {2028, 1, 1}), 0);
  EXPECT_EQ(days[0].calls, 9);
  EXPECT_EQ(days[1].calls, 9);
  EXPECT_EQ(days[2].calls, 2);
  EXPECT_FALSE(days[1].restart);
  EXPECT_TRUE(days[2].restart);

  // Asking for more days than are recorded gives all five and leaves the rest of the array alone.
  ASSERT_EQ(LatestDays(*history, 31, days), 5u);
  EXPECT_EQ(CompareDates(days[0].date, {2027, 12, 30}), 0);
  // The first date's total is 4, yet it adds 0, having no earlier date to be measured against.
  EXPECT_EQ(days[0].calls, 0);
  EXPECT_FALSE(days[0].restart);
}

TEST(HistoryTrends, TheBusiestDateIsTheEarliestOfThoseWithTheMostCalls) {
  BusiestDay busiest = BusiestDate(*FiveDays());
  ASSERT_TRUE(busiest.found);
  // January 1 and January 2 both add 9, and the earlier one is given.
  EXPECT_EQ(CompareDates(busiest.day.date, {2028, 1, 1}), 0);
  EXPECT_EQ(busiest.day.calls, 9);

  EXPECT_FALSE(BusiestDate(*NewHistory()).found);
  auto one = NewHistory();
  one->records[one->count++] = RecordOn({2027, 1, 1}, 50);
  busiest = BusiestDate(*one);
  ASSERT_TRUE(busiest.found);
  // A lone date is found as the busiest, but its total of 50 is not taken as calls of that date.
  EXPECT_EQ(busiest.day.calls, 0);
}

}  // namespace
}  // namespace vantor
