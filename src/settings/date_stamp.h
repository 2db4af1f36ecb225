// The run's date as MM-DD-YY, made once so every bulletin of a run carries
// the same date, also when the run goes past midnight.
#pragma once

#include "base/byte_string.h"
#include "platform/platform.h"

namespace vantor {

extern ByteString DateStamp;
// The date the stamp was made from, whole, for the JSON report.
extern platform::LocalDate RunDate;

// Month, day and the last two digits of the year, two digits each.
ByteString FormatDateStamp(platform::LocalDate date, char separator);

// Fills DateStamp and RunDate with today's date, read once.
void MakeDateStamp(char separator);

}  // namespace vantor
