#include "report/metrics_file.h"

#include "bulletin/run_history.h"
#include "history/history_trends.h"
#include "log/statistics.h"
#include "report/history_report.h"
#include "report/metrics_text.h"
#include "report/output_files.h"
#include "settings/date_stamp.h"
#include "settings/run_settings.h"

namespace vantor {

namespace {

// The metrics name the periods as the JSON report does, in their order.
constexpr bool PeriodNamesAgree() {
  if (kMetricsPeriods != kHistoryPeriodCount) return false;
  for (int period = 0; period < kMetricsPeriods; ++period) {
    if (kPeriodNames[period] != kHistoryPeriodMembers[period]) return false;
  }
  return true;
}
static_assert(PeriodNamesAgree(), "the metrics and the JSON report name the periods apart");

// The periods as the trends bulletin shows them: of the history with the
// run's record entered, counted back from the run's date.
MetricsPeriods PeriodsOfRun() {
  HistoryFigures runFigures = RecordOfRun(RunStatistics, RunDate, true).figures;
  HistoryPeriods periods = PeriodsOf(RunHistory.history, RunDate, runFigures);
  MetricsPeriods metrics;
  for (int period = 0; period < kMetricsPeriods; ++period) {
    const TrendFigures& figures = periods.figures[period];
    metrics.periods[period] = {figures.calls,     figures.newCallers, figures.uploads,
                               figures.downloads, figures.messages,   figures.doorUses};
  }
  return metrics;
}

}  // namespace

void WriteMetricsFile() {
  if (OutputFileOf(OutputKind::kMetrics).empty()) return;
  MetricsPeriods periods;
  bool withPeriods = !HistoryPath().empty();
  if (withPeriods) periods = PeriodsOfRun();
  WriteOutputFile(OutputRow(OutputKind::kMetrics),
                  WriteMetricsText(RunStatistics, RunTime, withPeriods ? &periods : nullptr));
}

}  // namespace vantor
