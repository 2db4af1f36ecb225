/*
 * Checks the calendar functions from two sides: picked dates around the edges of months, leap
 * years and the range of years, and a walk over the whole range beside the standard library's
 * calendar. The walk takes its dates from the library, so an error in the day arithmetic cannot
 * hide in the expected values.
 */
#include "history/calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace vantor {
namespace {

TEST(Calendar, CalendarDatesAreTheDaysOfEachMonthWithTheLeapRule) {
  struct Case {
    LocalDate date;
    bool calendar;
  };
  // 1900 is divisible by 100 but not by 400, so it has no 29 February, while 2000 has one. Month 0
  // must fail before DaysInMonth is reached, which would read ahead of its table.
  const Case kCases[] = {
      {{2028, 2, 29}, true},  {{2027, 2, 29}, false}, {{2000, 2, 29}, true},
      {{1900, 2, 29}, false}, {{2027, 4, 31}, false}, {{2027, 12, 31}, true},
      {{2027, 13, 1}, false}, {{2027, 0, 1}, false},  {{2027, 1, 0}, false},
      {{0, 1, 1}, true},      {{9999, 12, 31}, true}, {{10000, 1, 1}, false},
      {{-1, 12, 31}, false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(IsCalendarDate(c.date), c.calendar)
        << c.date.year << "-" << c.date.month << "-" << c.date.day;
  }
}

// Every day of years 0000 to 9999 against the standard library's calendar:
// the day numbers count the days one by one, across every month, year and
// leap day.
TEST(Calendar, DayNumbersAreTheDaysSince1970ForEveryDateOfFourDigits) {
  using namespace std::chrono;
  int checked = 0;
  for (sys_days day = sys_days(year(0) / January / 1); day <= sys_days(year(9999) / December / 31);
       day += days(1)) {
    year_month_day ymd(day);
    LocalDate date{static_cast<int>(ymd.year()), static_cast<int>(unsigned(ymd.month())),
                   static_cast<int>(unsigned(ymd.day()))};
    ASSERT_TRUE(IsCalendarDate(date)) << day.time_since_epoch().count();
    ASSERT_EQ(DayNumber(date), day.time_since_epoch().count());
    ++checked;
  }
  // 10,000 years are 25 eras of 400 years, and 25 * 146,097 = 3,652,425 days.
  EXPECT_EQ(checked, 3652425);
}

TEST(Calendar, DatesOrderByYearThenMonthThenDay) {
  EXPECT_LT(CompareDates({2027, 12, 31}, {2028, 1, 1}), 0);
  EXPECT_LT(CompareDates({2028, 1, 31}, {2028, 2, 1}), 0);
  EXPECT_GT(CompareDates({2028, 2, 2}, {2028, 2, 1}), 0);
  EXPECT_EQ(CompareDates({2028, 2, 29}, {2028, 2, 29}), 0);
}

TEST(Calendar, IsoDateHasFourDigitsOfYearAndTwoOfMonthAndDay) {
  auto iso = [](LocalDate date) {
    char text[10];
    FormatIsoDate(date, text);
    // FormatIsoDate writes no terminating zero, so the string takes its length from the array.
    return std::string(text, sizeof text);
  };
  EXPECT_EQ(iso({2027, 1, 9}), "2027-01-09");
  EXPECT_EQ(iso({2028, 12, 31}), "2028-12-31");
  EXPECT_EQ(iso({987, 10, 10}), "0987-10-10");
  EXPECT_EQ(iso({0, 1, 1}), "0000-01-01");
}

}  // namespace
}  // namespace vantor
