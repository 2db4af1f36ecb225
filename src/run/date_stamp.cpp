/*
 * Turns the platform's local date into month, day and two-digit year, held in the shared
 * DateStamp.
 */
#include "run/date_stamp.h"

#include "platform/platform.h"

namespace vantor {

ByteString DateStamp;

namespace {

void AppendTwoDigits(ByteString& text, int value) {
  // Keeps the last two digits, zero-padded: 7 gives 07.
  text.Append(static_cast<char>('0' + value / 10 % 10));
  text.Append(static_cast<char>('0' + value % 10));
}

}  // namespace

void MakeDateStamp(char separator) {
  platform::LocalDate today = platform::TodaysDate();
  // Emptied first because everything after it appends.
  DateStamp.Assign("");
  AppendTwoDigits(DateStamp, today.month);
  DateStamp.Append(separator);
  AppendTwoDigits(DateStamp, today.day);
  DateStamp.Append(separator);
  AppendTwoDigits(DateStamp, today.year % 100);
}

}  // namespace vantor
