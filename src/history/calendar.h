// The calendar of the history's dates: the proleptic Gregorian calendar of
// years 0000 to 9999, the years that a date of four digits can name.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace vantor {

using platform::LocalDate;

constexpr int kFirstHistoryYear = 0;
constexpr int kLastHistoryYear = 9999;

constexpr bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The days of `month` (1 to 12) in `year`.
constexpr int DaysInMonth(int year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Whether `date` is a day of the calendar in years 0000 to 9999.
constexpr bool IsCalendarDate(LocalDate date) {
  return date.year >= kFirstHistoryYear && date.year <= kLastHistoryYear && date.month >= 1 &&
         date.month <= 12 && date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

// The days from 1970-01-01 to `date`, a calendar date; below 0 before it.
// Two dates are `n` calendar days apart when their numbers differ by `n`.
std::int64_t DayNumber(LocalDate date);

// Orders dates by year, month and day: below 0, 0 or above 0.
constexpr int CompareDates(LocalDate a, LocalDate b) {
  if (a.year != b.year) return a.year < b.year ? -1 : 1;
  if (a.month != b.month) return a.month < b.month ? -1 : 1;
  if (a.day != b.day) return a.day < b.day ? -1 : 1;
  return 0;
}

// The date as YYYY-MM-DD, ten bytes written at `out`; a calendar date.
void FormatIsoDate(LocalDate date, char out[10]);

}  // namespace vantor
