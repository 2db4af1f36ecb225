#include "report/metrics_file.h"

#include "log/statistics.h"
#include "report/metrics_text.h"
#include "report/output_files.h"
#include "settings/date_stamp.h"

namespace vantor {

void WriteMetricsFile() {
  if (OutputFileOf(OutputKind::kMetrics).empty()) return;
  WriteOutputFile(OutputRow(OutputKind::kMetrics),
                  WriteMetricsText(RunStatistics, RunTime, nullptr));
}

}  // namespace vantor
