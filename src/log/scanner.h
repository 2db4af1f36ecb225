// The one pass over the callers log.
#pragma once

#include <cstdint>

#include "log/statistics.h"
#include "runtime/host_files.h"

namespace vantor {

// Counts the keywords of every line of the log directory's
// Callers.Log into RunStatistics, with the progress and summary rows 7 and 8.
void ScanCallersLog();

// The callers log as the scan opened it, or found it missing; not noted
// when the open failed for another reason.
extern ReadEntry CallersLogFile;

// Where the scan stopped: the byte of the log, from 0, of the Ctrl-Z that
// ended the counting, or -1 when it went on to the log's end.
struct CallersLogEndRecord {
  std::int64_t ctrlZAt = -1;
};
extern CallersLogEndRecord CallersLogEnd;

// After the pass: the local logons' counter cleared when they are left
// out, then the CD-ROM and door totals.
void CompleteScanFigures(RunStatisticsRecord& statistics, bool includeLocalLogons);

// The summary's figure: one keyword test per keyword per line.
inline std::int64_t CalculationsMade(std::int64_t linesScanned) {
  return linesScanned * kKeywordCount;
}

}  // namespace vantor
