// The figures of one run. Counters and totals are exact 64-bit integers.
#pragma once

#include <cstdint>

#include "log/keywords.h"

namespace vantor {

// The run's figures: a process-wide record, filled by the count
// (ScanCallersLog) and the most-used door's stage, read by the bulletins,
// the history, the reports, the web page and the metrics;
// test::ResetProcess sets it back.
struct RunStatisticsRecord {
  std::int64_t linesScanned = 0;
  std::int64_t counters[kKeywordCount + 1] = {};  // indexed 1 to 84
  std::int64_t cdRomTotal = 0;
  std::int64_t doorTotal = 0;
  char mostUsedDoor = 0;  // code 0 while no door is chosen

  std::int64_t& CountOf(Event event) { return counters[NumberOf(event)]; }
  const std::int64_t& CountOf(Event event) const { return counters[NumberOf(event)]; }
};

extern RunStatisticsRecord RunStatistics;

}  // namespace vantor
