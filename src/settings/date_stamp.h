// The run's date as MM-DD-YY, made once so every bulletin of a run carries
// the same date, also when the run goes past midnight.
#pragma once

#include <cstdint>

#include "base/byte_string.h"
#include "platform/platform.h"

namespace vantor {

// Three process-wide records, filled by the date stage (MakeDateStamp);
// test::ResetProcess sets them back. The stamp, which the bulletins' date
// row and the web page show.
extern ByteString DateStamp;
// The date the stamp was made from, whole, for the history, the trends,
// the JSON report and the metrics.
extern platform::LocalDate RunDate;
// When the run read its date, in seconds since 1970-01-01 00:00 UTC, for
// the metrics.
extern std::int64_t RunTime;

// Month, day and the last two digits of the year, two digits each.
ByteString FormatDateStamp(platform::LocalDate date, char separator);

// Fills DateStamp, RunDate and RunTime from one reading of the clock.
void MakeDateStamp(char separator);

}  // namespace vantor
