// Bytes per second of the scan's parts on generated callers-log lines:
// the line reader, the keyword finder, both together (line by line, and
// the scan's own way), and the line number on the console.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "log/keyword_finder.h"
#include "log/line_number_text.h"
#include "log/line_reader.h"
#include "log/statistics.h"
#include "runtime/console.h"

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
    text.append(kLineSlack, '\0');  // what the finder may read past the last line
    return text;
  }();
  return log;
}

// The log's bytes without the slack behind them.
std::size_t LogBytes() { return GeneratedLog().size() - kLineSlack; }

const std::vector<std::string_view>& GeneratedLines() {
  static const std::vector<std::string_view> lines = [] {
    std::vector<std::string_view> all;
    const std::string& log = GeneratedLog();
    LineReader reader;
    LineBlock block = MakeLineBlock(log.data(), LogBytes());
    std::string_view line;
    while (NextLine(reader, block, &line)) all.push_back(line);
    return all;
  }();
  return lines;
}

void LineReaderBench(benchmark::State& state) {
  const std::string& log = GeneratedLog();
  constexpr std::size_t kBlock = 256 * 1024;
  for (auto _ : state) {
    LineReader reader;
    std::string_view line;
    std::size_t lines = 0;
    for (std::size_t at = 0; at < LogBytes(); at += kBlock) {
      LineBlock block = MakeLineBlock(log.data() + at, std::min(kBlock, LogBytes() - at));
      while (NextLine(reader, block, &line)) ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * LogBytes()));
}
BENCHMARK(LineReaderBench);

// The finder on lines as the reader hands them out: views into the block.
template <KeywordSet (*Find)(const char*, std::size_t)>
void KeywordFinderBench(benchmark::State& state) {
  const auto& lines = GeneratedLines();
  std::int64_t counters[kKeywordCount + 1] = {};
  for (auto _ : state) {
    for (std::string_view line : lines) AddToCounters(Find(line.data(), line.size()), counters);
    benchmark::DoNotOptimize(counters[12]);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * LogBytes()));
}
BENCHMARK(KeywordFinderBench<FindKeywords>)->Name("KeywordFinder");
BENCHMARK(KeywordFinderBench<FindKeywordsPortable>)->Name("KeywordFinderPortable");

void ReaderAndFinderBench(benchmark::State& state) {
  const std::string& log = GeneratedLog();
  constexpr std::size_t kBlock = 256 * 1024;
  RunStatisticsRecord statistics;
  for (auto _ : state) {
    LineReader reader;
    std::string_view line;
    for (std::size_t at = 0; at < LogBytes(); at += kBlock) {
      LineBlock block = MakeLineBlock(log.data() + at, std::min(kBlock, LogBytes() - at));
      while (NextLine(reader, block, &line)) {
        ++statistics.linesScanned;
        AddToCounters(FindKeywords(line.data(), line.size()), statistics.counters);
      }
    }
    benchmark::DoNotOptimize(statistics.counters[12]);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * LogBytes()));
}
BENCHMARK(ReaderAndFinderBench);

// The scan's own way: each block marked once, its lines split and searched
// by the marks.
void MarkedScanBench(benchmark::State& state) {
  static BlockMarks marks;
  static char block[kMaxMarkedBlock + kMarkingSlack];
  const std::string& log = GeneratedLog();
  std::int64_t counters[kKeywordCount + 1] = {};
  for (auto _ : state) {
    LineReader reader;
    std::string_view line;
    for (std::size_t at = 0; at < LogBytes(); at += kMaxMarkedBlock) {
      std::size_t count = std::min(kMaxMarkedBlock, LogBytes() - at);
      std::memcpy(block, log.data() + at, count);  // as the read into the block does
      LineBlock lines = MakeLineBlock(block, count);
      MarkBlock(lines.start, static_cast<std::size_t>(lines.end - lines.start), marks);
      lines.marks = &marks;
      while (NextLine(reader, lines, &line)) {
        KeywordSet found =
            line.data() >= block && line.data() < block + count
                ? FindMarkedKeywords(block, static_cast<std::size_t>(line.data() - block),
                                     line.size(), marks)
                : FindKeywords(line.data(), line.size());
        AddToCounters(found, counters);
      }
    }
    benchmark::DoNotOptimize(counters[12]);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * LogBytes()));
}
BENCHMARK(MarkedScanBench);

// The scan's way for blocks without a byte 0: the whole lines of each
// marked block counted from its CR marks, the long ones searched alone,
// and the keywords of the rest found in one pass over the candidates.
void TalliedScanBench(benchmark::State& state) {
  static BlockMarks marks;
  static char block[kMaxMarkedBlock + kMarkingSlack];
  static KeywordTally tally;
  const std::string& log = GeneratedLog();
  std::int64_t counters[kKeywordCount + 1] = {};
  std::int64_t lines = 0;
  for (auto _ : state) {
    LineReader reader;
    std::string_view line;
    for (std::size_t at = 0; at < LogBytes(); at += kMaxMarkedBlock) {
      std::size_t count = std::min(kMaxMarkedBlock, LogBytes() - at);
      std::memcpy(block, log.data() + at, count);
      LineBlock marked = MakeLineBlock(block, count);
      MarkBlock(marked.start, static_cast<std::size_t>(marked.end - marked.start), marks);
      marked.marks = &marks;
      std::size_t from = 0, to = 0;
      bool any = false;
      auto longLine = [&](std::size_t start, std::size_t length) {
        AddMarkedKeywords(block, start, kRetainedLineLength, marks, counters);
        ClearCandidates(marks, start, start + length);
      };
      for (;;) {
        MarkedLines taken = TakeMarkedLines(reader, marked, kRetainedLineLength, longLine);
        if (taken.count != 0) {
          lines += static_cast<std::int64_t>(taken.count);
          if (!any) from = taken.from;
          any = true;
          to = taken.to;
        }
        if (!NextLine(reader, marked, &line)) break;
        ++lines;
        if (line.data() >= block && line.data() < block + count) {
          std::size_t start = static_cast<std::size_t>(line.data() - block);
          if (!any) from = start;
          any = true;
          to = static_cast<std::size_t>(marked.next - block);
          if (line.size() == kRetainedLineLength) {
            AddMarkedKeywords(block, start, line.size(), marks, counters);
            ClearCandidates(marks, start, to);
          }
        } else {
          AddToCounters(FindKeywords(line.data(), line.size()), counters);
        }
      }
      TallyMarkedLines(block, from, to, marks, tally);
    }
    benchmark::DoNotOptimize(counters[12]);
    benchmark::DoNotOptimize(lines);
  }
  AddTally(tally, counters);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * LogBytes()));
}
BENCHMARK(TalliedScanBench);

void MarkBlockBench(benchmark::State& state) {
  static BlockMarks marks;
  const std::string& log = GeneratedLog();
  MarkingWay way = static_cast<MarkingWay>(state.range(0));
  for (auto _ : state) {
    for (std::size_t at = 0; at + kMaxMarkedBlock + kMarkingSlack <= log.size();
         at += kMaxMarkedBlock) {
      MarkBlock(log.data() + at, kMaxMarkedBlock, marks, way);
    }
    benchmark::DoNotOptimize(marks.candidates[7]);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(
      state.iterations() * ((log.size() - kMarkingSlack) / kMaxMarkedBlock) * kMaxMarkedBlock));
}
BENCHMARK(MarkBlockBench)
    ->Arg(static_cast<int>(MarkingWay::kFastest))
    ->Arg(static_cast<int>(MarkingWay::kSixteenBytes))
    ->Arg(static_cast<int>(MarkingWay::kPortable));

// The per-line console write of the line number, into the screen model.
void LineNumberBench(benchmark::State& state) {
  LineNumberText number;
  for (auto _ : state) {
    std::size_t changed = CountUp(number);
    if (changed + 1 == number.length) {
      WriteCharacterAt(41 + static_cast<int>(changed), 7, number.digits[changed]);
    } else {
      WriteTextAt(41 + static_cast<int>(changed), 7, DigitsOf(number).substr(changed));
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(LineNumberBench);

}  // namespace
}  // namespace vantor
