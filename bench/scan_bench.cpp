// Bytes per second of the callers-log scan on generated log lines, in each
// of its marking ways, as the scan takes them: 256 KiB blocks, each copied
// into the scan's buffer (as the read does) and scanned.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "log/block_scan.h"
#include "marking_ways.h"

namespace vantor {
namespace {

// About 8 MB of lines in the manner of a busy board's log, CR LF ended.
const std::string& GeneratedLog() {
  static const std::string log = [] {
    static const char* const kLines[] = {
        "%02d:%02d Node %d  Caller: Steve Porter at 28800 BPS",
        "%02d:%02d   Error Correction: V.42/LAPM",
        "%02d:%02d   Graphics: ANSI colour",
        "%02d:%02d   Graphics: RIP Scrip 1.54",
        "%02d:%02d   Downloaded QMODEM55.ZIP (462k)",
        "%02d:%02d   Uploaded PICS0196.ZIP (422k) For Sysop Only",
        "%02d:%02d   Requested E:\\MUSIC\\GIFVIEW.ZIP",
        "%02d:%02d   Executed Door M: Horse Races",
        "%02d:%02d   Improper return from Door M",
        "%02d:%02d   Entered a Public message in Programming",
        "%02d:%02d   Entered a Non-Public message to Dave Coleman",
        "%02d:%02d   Read Bulletin No. 7",
        "%02d:%02d   Lakota: Export of 67 msgs",
        "%02d:%02d   Net-Mail entered to 1:195/84",
        "%02d:%02d   Logged off, 12 minutes on",
        "%02d:%02d   Dropped Carrier",
        "%02d:%02d Node %d  Local Log On by the Sysop",
        "%02d:%02d   New User: Ann Hart of Erie, PA",
    };
    std::mt19937 random(14400);
    std::string text;
    char line[128];
    while (text.size() < 8u << 20) {
      int n = std::snprintf(line, sizeof line, kLines[random() % std::size(kLines)],
                            static_cast<int>(random() % 24), static_cast<int>(random() % 60),
                            static_cast<int>(1 + random() % 8));
      text.append(line, static_cast<std::size_t>(n));
      text.append("\r\n");
    }
    return text;
  }();
  return log;
}

// The whole scan of the log in one way: a Google Benchmark argument of
// 0 (32 bytes a step), 1 (16) or 2 (byte by byte), its place in
// kMarkingWays (tests/marking_ways.h).
void ScanBench(benchmark::State& state) {
  static LogScan scan;
  const std::string& log = GeneratedLog();
  test::MarkingWay way = test::kMarkingWays[state.range(0)];
  if (!test::ProcessorHas(way)) {
    state.SkipWithError("this processor lacks the instructions of that way");
    return;
  }
  for (auto _ : state) {
    ResetLogScan(scan);
    for (std::size_t at = 0; at < log.size(); at += kLogBlockSize) {
      std::size_t count = std::min(kLogBlockSize, log.size() - at);
      std::memcpy(ReadArea(scan), log.data() + at, count);
      test::ScanReadBlock(scan, count, way);
    }
    test::FinishLogScan(scan, way);
    benchmark::DoNotOptimize(scan.tally.counts[vantor::NumberOf(vantor::Event::Caller)]);
    benchmark::DoNotOptimize(scan.lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size()));
}
BENCHMARK(ScanBench)->DenseRange(0, static_cast<int>(std::size(test::kMarkingWays)) - 1);

// The copy alone, for scale: what the scan costs on top of it.
void CopyBench(benchmark::State& state) {
  static LogScan scan;
  const std::string& log = GeneratedLog();
  for (auto _ : state) {
    for (std::size_t at = 0; at < log.size(); at += kLogBlockSize) {
      std::size_t count = std::min(kLogBlockSize, log.size() - at);
      std::memcpy(ReadArea(scan), log.data() + at, count);
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size()));
}
BENCHMARK(CopyBench);

}  // namespace
}  // namespace vantor
