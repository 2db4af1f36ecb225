// The one pass over the callers log.
#pragma once

#include <cstdint>

#include "log/statistics.h"
#include "runtime/host_files.h"

namespace vantor {

// Counts the keywords of every line of the log directory's
// Callers.Log into RunStatistics, with the progress and summary rows 7 and
// 8: the log read a block at a time into the scan's buffer (a hole of a
// sparse log taken by its length alone, never read), the line number shown
// once a block, then the totals completed.
void ScanCallersLog();

// Two process-wide records of the count, for the dry runs' reports;
// test::ResetProcess sets them back. The callers log as the scan opened
// it, or found it missing; not noted when the open failed for another
// reason.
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
