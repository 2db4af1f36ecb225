// The run's date as MM-DD-YY, made once so every bulletin of a run carries
// the same date, also when the run goes past midnight.
#pragma once

#include "base/byte_string.h"
#include "platform/platform.h"

namespace vantor {

extern ByteString DateStamp;

// Month, day and the last two digits of the year, two digits each.
ByteString FormatDateStamp(platform::LocalDate date, char separator);

// Fills DateStamp with today's date.
void MakeDateStamp(char separator);

}  // namespace vantor
