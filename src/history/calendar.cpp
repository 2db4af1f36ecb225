#include "history/calendar.h"

namespace vantor {

std::int64_t DayNumber(LocalDate date) {
  // Counted in eras of 400 years (146,097 days each) from 1 March of year
  // 0, so that a leap day is the last day of its counting year.
  std::int64_t year = date.year - (date.month <= 2 ? 1 : 0);
  std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  std::int64_t yearOfEra = year - era * 400;
  std::int64_t monthFromMarch = date.month > 2 ? date.month - 3 : date.month + 9;
  std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
  std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  constexpr std::int64_t kDaysFromYear0To1970 = 719468;
  return era * 146097 + dayOfEra - kDaysFromYear0To1970;
}

void FormatIsoDate(LocalDate date, char out[10]) {
  auto digits = [](char* at, int value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      at[i] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
  };
  digits(out, date.year, 4);
  out[4] = '-';
  digits(out + 5, date.month, 2);
  out[7] = '-';
  digits(out + 8, date.day, 2);
}

}  // namespace vantor
