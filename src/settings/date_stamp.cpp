/*
 * Turns one clock reading into the run's date text and keeps that reading's date and seconds
 * beside it, so the three cannot straddle midnight.
 */
#include "settings/date_stamp.h"

namespace vantor {

ByteString DateStamp;
platform::LocalDate RunDate;
std::int64_t RunTime = 0;

namespace {

// Writes the last two decimal digits, zero-padded: 7 gives 07 and 123 gives 23.
void AppendTwoDigits(ByteString& text, int value) {
  text.Append(static_cast<char>('0' + value / 10 % 10));
  text.Append(static_cast<char>('0' + value % 10));
}

}  // namespace

ByteString FormatDateStamp(platform::LocalDate date, char separator) {
  ByteString stamp;
  AppendTwoDigits(stamp, date.month);
  stamp.Append(separator);
  AppendTwoDigits(stamp, date.day);
  stamp.Append(separator);
  AppendTwoDigits(stamp, date.year % 100);
  return stamp;
}

void MakeDateStamp(char separator) {
  platform::DateAndTime now = platform::TodaysDateAndTime();
  RunDate = now.date;
  RunTime = now.secondsSince1970;
  DateStamp = FormatDateStamp(RunDate, separator);
}

}  // namespace vantor
