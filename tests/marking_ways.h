// The scan in each of its ways of marking a block, for the tests, the fuzz
// target and the benchmark that compare the ways; the program's scan
// (log/block_scan.h) takes the widest way the processor has.
#pragma once

#include <cstddef>
#include <vector>

#include "log/block_scan.h"

namespace vantor {

// Defined in block_scan.cpp beside the ways. A way is named by the bytes
// it marks a step: 32 (AVX2), 16 (SSSE3) or 1 (portable); one the
// processor lacks is not taken, the processor's own is.
bool ProcessorMarks(int bytesAStep);
void ScanReadBlockMarking(LogScan& scan, std::size_t got, int bytesAStep);
void FinishLogScanMarking(LogScan& scan, int bytesAStep);

namespace test {

enum class MarkingWay : int { kThirtyTwoBytes = 32, kSixteenBytes = 16, kPortable = 1 };

inline constexpr MarkingWay kMarkingWays[] = {MarkingWay::kThirtyTwoBytes,
                                              MarkingWay::kSixteenBytes, MarkingWay::kPortable};

inline bool ProcessorHas(MarkingWay way) { return ProcessorMarks(static_cast<int>(way)); }

// ScanReadBlock and FinishLogScan of block_scan.h, marking in `way`.
inline void ScanReadBlock(LogScan& scan, std::size_t got, MarkingWay way) {
  ScanReadBlockMarking(scan, got, static_cast<int>(way));
}
inline void FinishLogScan(LogScan& scan, MarkingWay way) {
  FinishLogScanMarking(scan, static_cast<int>(way));
}

// Every way this processor has: the portable one always, on every machine.
inline std::vector<MarkingWay> WaysToTest() {
  std::vector<MarkingWay> ways;
  for (MarkingWay way : kMarkingWays) {
    if (ProcessorHas(way)) ways.push_back(way);
  }
  return ways;
}

}  // namespace test
}  // namespace vantor
