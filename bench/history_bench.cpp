// The history's cost in a run, on ten years (3,660 dates) of it: the file
// read in 256 KiB blocks and checked, the run recorded, the file written
// back in 256 KiB blocks, and the trends and the JSON member made, on the
// whole history and as a run does it, of its latest dates. Each on
// two files: a busy eight-node board whose log was never begun again (its
// figures grow to eight digits), and every figure at its widest (19 digits,
// the longest file the form allows).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "history/history_file.h"
#include "history/history_recording.h"
#include "history/history_trends.h"
#include "report/history_report.h"

namespace vantor {
namespace {

constexpr std::size_t kBlockSize = 256 * 1024;

LocalDate NextDay(LocalDate date) {
  if (++date.day <= DaysInMonth(date.year, date.month)) return date;
  date.day = 1;
  if (++date.month <= 12) return date;
  return LocalDate{date.year + 1, 1, 1};
}

// Ten years of dates from 2017-01-01, each a day after the one before.
History& TenYears(bool widest) {
  static History histories[2];
  History& history = histories[widest];
  if (history.count != 0) return history;
  std::mt19937_64 random(2400);
  HistoryRecord record;
  record.date = {2017, 1, 1};
  record.localLogonsCounted = true;
  for (std::size_t i = 0; i < kHistoryDatesKept; ++i) {
    HistoryFigures& figures = record.figures;
    if (widest) {
      figures.lines = figures.cdRomTotal = figures.doorTotal =
          INT64_MAX - 4000 + static_cast<std::int64_t>(i);
      for (int k = 1; k <= kKeywordCount; ++k) figures.counts[k] = figures.lines;
    } else {
      // About 150 calls a day of some 25 lines each; each event at a rate
      // of its own, from several a call to a few a month.
      figures.lines += 3000 + static_cast<std::int64_t>(random() % 2000);
      for (int k = 1; k <= kKeywordCount; ++k) {
        std::uint64_t rate = 400 >> (k % 9);
        figures.counts[k] += static_cast<std::int64_t>(random() % (rate + 1));
      }
      figures.cdRomTotal = figures.doorTotal = 0;
      for (int k = kCdRomRequests.first; k <= kCdRomRequests.last; ++k)
        figures.cdRomTotal += figures.counts[k];
      for (int k = kDoors.first; k <= kDoors.last; ++k) figures.doorTotal += figures.counts[k];
    }
    history.records[history.count++] = record;
    record.date = NextDay(record.date);
  }
  return history;
}

std::string FileOf(const History& history) {
  static char block[kBlockSize];
  std::string file;
  HistoryWriting writing;
  while (std::size_t length = FillHistoryBlock(history, writing, block, sizeof block)) {
    file.append(block, length);
  }
  return file;
}

const std::string& TenYearsFile(bool widest) {
  static const std::string files[2] = {FileOf(TenYears(false)), FileOf(TenYears(true))};
  return files[widest];
}

// The run of the day after the last recorded date: one more date, the
// oldest dropped.
HistoryRecord NextRun(const History& history) {
  HistoryRecord run = history.records[history.count - 1];
  run.date = NextDay(run.date);
  run.figures.lines += 4000;
  run.figures.counts[NumberOf(Event::Caller)] += 150;
  return run;
}

History reading;

void ReadBench(benchmark::State& state) {
  const std::string& file = TenYearsFile(state.range(0) != 0);
  for (auto _ : state) {
    HistoryReading reader;
    StartHistoryReading(reader, reading);
    for (std::size_t at = 0; at < file.size(); at += kBlockSize) {
      FeedHistoryBytes(reader, reading, std::string_view(file).substr(at, kBlockSize));
    }
    if (FinishHistoryReading(reader, reading).line != 0 || reading.count != kHistoryDatesKept) {
      state.SkipWithError("the file was not read whole");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
  state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(ReadBench)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The run recorded (the oldest date dropped) and the file written back.
void RecordAndWriteBench(benchmark::State& state) {
  static char block[kBlockSize];
  const History& tenYears = TenYears(state.range(0) != 0);
  HistoryRecord run = NextRun(tenYears);
  for (auto _ : state) {
    state.PauseTiming();
    reading = tenYears;
    state.ResumeTiming();
    RecordRun(reading, run);
    HistoryWriting writing;
    std::size_t written = 0;
    while (std::size_t length = FillHistoryBlock(reading, writing, block, sizeof block)) {
      written += length;
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(written);
  }
}
BENCHMARK(RecordAndWriteBench)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The periods, the latest days, the busiest date and the JSON member.
void TrendsBench(benchmark::State& state) {
  static char json[HistoryMemberBound() + 2];
  const History& history = TenYears(state.range(0) != 0);
  const HistoryRecord& run = history.records[history.count - 1];
  for (auto _ : state) {
    HistoryPeriods periods = PeriodsOf(history, run.date, run.figures);
    RecordedDay days[60];
    std::size_t count = LatestDays(history, 60, days);
    BusiestDay busiest = BusiestDate(history);
    JsonText text = StartJsonText(json, sizeof json);
    BeginJsonObject(text);
    WriteHistoryMember(text, history, run.date, run.figures);
    EndJsonObject(text);
    benchmark::DoNotOptimize(periods);
    benchmark::DoNotOptimize(count);
    benchmark::DoNotOptimize(busiest);
    benchmark::DoNotOptimize(text.length);
  }
}
BENCHMARK(TrendsBench)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The file read as a run on `run`'s date reads it, in 256 KiB blocks.
HistoryFileFault ReadLatest(HistoryReading& reader, HistoryDays& days, const std::string& file,
                            const HistoryRecord& run) {
  StartLatestHistoryReading(reader, reading, days, EarliestPeriodDay(run.date));
  for (std::size_t at = 0; at < file.size(); at += kBlockSize) {
    FeedHistoryBytes(reader, reading, std::string_view(file).substr(at, kBlockSize));
  }
  return FinishHistoryReading(reader, reading);
}

// The file read as a run reads it: checked whole, every date's day kept,
// and the records of the latest dates the next day's periods take.
void ReadLatestBench(benchmark::State& state) {
  static HistoryDays days;
  const std::string& file = TenYearsFile(state.range(0) != 0);
  HistoryRecord run = NextRun(TenYears(state.range(0) != 0));
  for (auto _ : state) {
    HistoryReading reader;
    if (ReadLatest(reader, days, file, run).line != 0 || days.count != kHistoryDatesKept) {
      state.SkipWithError("the file was not read whole");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(ReadLatestBench)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// All of it as one run does it: the file read for its latest dates, the
// run recorded, the file's bytes that stay and the run's line, the trends
// and the JSON member.
void RunBench(benchmark::State& state) {
  static HistoryDays days;
  static char line[kHistoryLineCapacity];
  static char json[HistoryMemberBound() + 2];
  const std::string& file = TenYearsFile(state.range(0) != 0);
  HistoryRecord run = NextRun(TenYears(state.range(0) != 0));
  for (auto _ : state) {
    HistoryReading reader;
    ReadLatest(reader, days, file, run);
    RecordOutcome outcome = RecordRun(reading, run);
    RecordRunDay(days, reading, outcome);
    FileRange unchanged = UnchangedFileRange(reader, outcome);
    std::size_t length = WriteHistoryLine(reading.records[reading.count - 1], line);
    JsonText text = StartJsonText(json, sizeof json);
    BeginJsonObject(text);
    WriteHistoryMember(text, reading, days, run.date, run.figures);
    EndJsonObject(text);
    BusiestDay busiest = BusiestDate(days);
    benchmark::DoNotOptimize(unchanged);
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(busiest);
    benchmark::DoNotOptimize(text.length);
  }
}
BENCHMARK(RunBench)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// All of it on the whole history: read, record, write, trends.
void WholeRunBench(benchmark::State& state) {
  static char block[kBlockSize];
  static char json[HistoryMemberBound() + 2];
  const std::string& file = TenYearsFile(state.range(0) != 0);
  HistoryRecord run = NextRun(TenYears(state.range(0) != 0));
  for (auto _ : state) {
    HistoryReading reader;
    StartHistoryReading(reader, reading);
    for (std::size_t at = 0; at < file.size(); at += kBlockSize) {
      FeedHistoryBytes(reader, reading, std::string_view(file).substr(at, kBlockSize));
    }
    FinishHistoryReading(reader, reading);
    RecordRun(reading, run);
    HistoryWriting writing;
    while (FillHistoryBlock(reading, writing, block, sizeof block) != 0) benchmark::ClobberMemory();
    JsonText text = StartJsonText(json, sizeof json);
    BeginJsonObject(text);
    WriteHistoryMember(text, reading, run.date, run.figures);
    EndJsonObject(text);
    BusiestDay busiest = BusiestDate(reading);
    benchmark::DoNotOptimize(busiest);
    benchmark::DoNotOptimize(text.length);
  }
}
BENCHMARK(WholeRunBench)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantor
