// One line counted by the scan, for tests of the figures: the line, cut to
// the 79 bytes a line keeps, as a block of its own ended by a CR, in a scan
// of its own.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "log/block_scan.h"
#include "log/statistics.h"

namespace vantor::test {

inline void CountLine(std::string_view line, RunStatisticsRecord& statistics) {
  static LogScan scan;
  std::size_t length = line.size() < kRetainedLineLength ? line.size() : kRetainedLineLength;
  ResetLogScan(scan);
  std::memcpy(ReadArea(scan), line.data(), length);
  ReadArea(scan)[length] = '\r';
  ScanReadBlock(scan, length + 1);
  FinishLogScan(scan);
  statistics.linesScanned += scan.lines;
  AddTally(scan.tally, statistics.counters);
}

}  // namespace vantor::test
