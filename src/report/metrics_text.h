// The figures of a run in the Prometheus text format, for node_exporter's
// textfile collector: gauges with HELP and TYPE lines, no sample
// timestamps, and no gauge named with the _total suffix that counters keep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "log/statistics.h"
#include "report/bounded_text.h"

namespace vantor {

// What a period of the history adds up.
struct PeriodFigures {
  std::int64_t calls = 0;
  std::int64_t newCallers = 0;
  std::int64_t uploads = 0;
  std::int64_t downloads = 0;
  std::int64_t messages = 0;
  std::int64_t doorUses = 0;
};

// The periods, counted back from the run date, in the order of their
// label values in kPeriodNames.
constexpr int kMetricsPeriods = 5;
inline constexpr std::string_view kPeriodNames[kMetricsPeriods] = {"today", "week", "month", "year",
                                                                   "all_time"};

struct MetricsPeriods {
  PeriodFigures periods[kMetricsPeriods];
};

// A label's value as the format writes it between its quotes: a
// backslash, a quote and a line end escaped with a backslash.
void AppendMetricsLabelValue(BoundedText& text, std::string_view value);

// Writes the figures into the process-wide metrics buffer, which holds the
// longest text, and gives the text: the lines read, each event's lines
// (labelled by number and keyword), the CD-ROM requests, the door uses and
// `runTime`, the time the run read its date in seconds since 1970-01-01
// 00:00 UTC; then, with `periods`, each figure of each period.
std::string_view WriteMetricsText(const RunStatisticsRecord& statistics, std::int64_t runTime,
                                  const MetricsPeriods* periods);

}  // namespace vantor
