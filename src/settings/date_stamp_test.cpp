/*
 * Checks the stamp's digits and separator on fixed dates, then that MakeDateStamp takes its date
 * from the platform double and leaves the result in DateStamp.
 */
#include "settings/date_stamp.h"

#include <gtest/gtest.h>

#include "platform_double.h"

namespace vantor {
namespace {

// Years 2000 and 2009 show that the year is padded too, as "00" and "09".
TEST(DateStamp, MonthDayAndYearInTwoDigitsEach) {
  const struct {
    platform::LocalDate date;
    char separator;
    const char* stamp;
  } cases[] = {
      {{1996, 7, 4}, '-', "07-04-96"},   {{2000, 1, 1}, '-', "01-01-00"},
      {{1999, 12, 31}, '-', "12-31-99"}, {{2009, 9, 9}, '-', "09-09-09"},
      {{2010, 10, 10}, '-', "10-10-10"}, {{2026, 12, 23}, '/', "12/23/26"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateStamp(c.date, c.separator), c.stamp) << c.stamp;
}

TEST(DateStamp, MadeFromTheLocalDateOfTheRun) {
  test::ResetProcess();
  test::Double.today = {1996, 2, 28};
  MakeDateStamp('-');
  EXPECT_EQ(DateStamp, "02-28-96");
}

}  // namespace
}  // namespace vantor
