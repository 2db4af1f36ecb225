// The history against a model of it written here from the rules alone,
// with the standard library's calendar: random sequences of runs over a
// log that grows and is now and then begun again, on dates that advance by
// 0 to 3 days, with re-runs on one date and now and then a clock set back.
// After each run the file, the periods, the latest days and the busiest
// date are the model's.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "history/date_additions.h"
#include "history/history_file.h"
#include "history/history_recording.h"
#include "history/history_trends.h"
#include "history_fixtures.h"

namespace vantor {
namespace {

using namespace std::chrono;

constexpr int kEvents = 84;

struct ModelFigures {
  std::int64_t lines = 0;
  std::int64_t counts[kEvents + 1] = {};  // 1 to 84
  std::int64_t cdRom = 0;                 // counts 30 to 37
  std::int64_t doors = 0;                 // counts 60 to 83
};

struct ModelDay {
  sys_days date;
  ModelFigures figures;
  bool local = false;
};

struct ModelTrend {
  std::int64_t calls = 0, newCallers = 0, uploads = 0, downloads = 0, messages = 0, doors = 0;
};

ModelTrend TrendOf(const ModelFigures& f) {
  return {f.counts[12], f.counts[13], f.counts[26], f.counts[27], f.counts[53] + f.counts[59],
          f.doors};
}

void Add(ModelTrend& sum, const ModelTrend& more) {
  sum.calls += more.calls;
  sum.newCallers += more.newCallers;
  sum.uploads += more.uploads;
  sum.downloads += more.downloads;
  sum.messages += more.messages;
  sum.doors += more.doors;
}

bool operator==(const ModelTrend& a, const TrendFigures& b) {
  return a.calls == b.calls && a.newCallers == b.newCallers && a.uploads == b.uploads &&
         a.downloads == b.downloads && a.messages == b.messages && a.doors == b.doorUses;
}

std::string Iso(sys_days day) {
  year_month_day ymd(day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return text;
}

struct Model {
  std::vector<ModelDay> days;

  enum Outcome { kAppended, kReplaced, kRefused };

  Outcome Record(const ModelDay& run) {
    if (!days.empty() && run.date < days.back().date) return kRefused;
    if (!days.empty() && run.date == days.back().date) {
      days.back() = run;
      return kReplaced;
    }
    days.push_back(run);
    if (days.size() > 3660) days.erase(days.begin());
    return kAppended;
  }

  std::string File() const {
    std::string file;
    for (const ModelDay& day : days) {
      file += "{\"date\":\"";
      file += Iso(day.date);
      file += "\",\"lines\":";
      file += std::to_string(day.figures.lines);
      file += ",\"counts\":[";
      for (int k = 1; k <= kEvents; ++k) {
        if (k > 1) file += ',';
        file += std::to_string(day.figures.counts[k]);
      }
      file += "],\"cd_rom_total\":";
      file += std::to_string(day.figures.cdRom);
      file += ",\"door_total\":";
      file += std::to_string(day.figures.doors);
      file += ",\"local_logons_counted\":";
      file += day.local ? "true}\n" : "false}\n";
    }
    return file;
  }

  // Where the line count or a count other than counter 1 went down.
  bool Restart(std::size_t i) const {
    if (i == 0) return false;
    const ModelFigures& now = days[i].figures;
    const ModelFigures& before = days[i - 1].figures;
    if (now.lines < before.lines) return true;
    for (int k = 2; k <= kEvents; ++k) {
      if (now.counts[k] < before.counts[k]) return true;
    }
    return false;
  }

  ModelFigures Adds(std::size_t i) const {
    ModelFigures adds;
    if (i == 0) return adds;
    const ModelFigures& now = days[i].figures;
    const ModelFigures& before = days[i - 1].figures;
    bool restart = Restart(i);
    auto added = [&](std::int64_t a, std::int64_t b) { return restart ? a : a - b; };
    adds.lines = added(now.lines, before.lines);
    for (int k = 1; k <= kEvents; ++k) adds.counts[k] = added(now.counts[k], before.counts[k]);
    // Counter 1 adds nothing between dates that counted local logons
    // differently, and where it went down alone its own figure.
    if (days[i].local != days[i - 1].local) {
      adds.counts[1] = 0;
    } else if (now.counts[1] < before.counts[1]) {
      adds.counts[1] = now.counts[1];
    }
    adds.cdRom = added(now.cdRom, before.cdRom);
    adds.doors = added(now.doors, before.doors);
    return adds;
  }

  // Today, the week, the month and the year of a run on `run`.
  std::array<ModelTrend, 4> Periods(sys_days run) const {
    std::array<ModelTrend, 4> periods{};
    year_month_day runDay(run);
    for (std::size_t i = 0; i < days.size(); ++i) {
      sys_days date = days[i].date;
      if (date > run) continue;
      year_month_day day(date);
      ModelTrend adds = TrendOf(Adds(i));
      if (date == run) Add(periods[0], adds);
      if (date >= run - std::chrono::days(6)) Add(periods[1], adds);
      if (day.year() == runDay.year() && day.month() == runDay.month()) Add(periods[2], adds);
      if (day.year() == runDay.year()) Add(periods[3], adds);
    }
    return periods;
  }
};

LocalDate LocalDateOf(sys_days day) {
  year_month_day ymd(day);
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// The callers log of the board: its own counts, local logons always among
// them; a run counts them or not.
struct BoardLog {
  ModelFigures figures;

  void Grow(std::mt19937_64& random) {
    std::int64_t lines = static_cast<std::int64_t>(random() % 300);
    figures.lines += lines;
    for (int k = 1; k <= kEvents; ++k) {
      // A few busy events, most rare.
      std::uint64_t most = k == 12 || k == 14 || k == 27 ? 40 : k % 7 == 0 ? 8 : 2;
      figures.counts[k] += static_cast<std::int64_t>(random() % (most + 1));
    }
  }

  ModelDay RunOn(sys_days date, bool local) const {
    ModelDay day{date, figures, local};
    if (!local) day.figures.counts[1] = 0;
    day.figures.cdRom = 0;
    day.figures.doors = 0;
    for (int k = 30; k <= 37; ++k) day.figures.cdRom += day.figures.counts[k];
    for (int k = 60; k <= 83; ++k) day.figures.doors += day.figures.counts[k];
    return day;
  }
};

RunStatisticsRecord StatisticsOf(const ModelDay& run) {
  RunStatisticsRecord statistics;
  statistics.linesScanned = run.figures.lines;
  for (int k = 1; k <= kEvents; ++k) statistics.counters[k] = run.figures.counts[k];
  statistics.cdRomTotal = run.figures.cdRom;
  statistics.doorTotal = run.figures.doors;
  return statistics;
}

RecordOutcome OutcomeOf(Model::Outcome outcome) {
  switch (outcome) {
    case Model::kAppended:
      return RecordOutcome::kAppended;
    case Model::kReplaced:
      return RecordOutcome::kReplaced;
    case Model::kRefused:
      break;
  }
  return RecordOutcome::kBeforeLastDate;
}

// What a date adds, against the model's.
void ExpectAdds(const History& history, const Model& model, std::size_t i) {
  DateAddition addition = WhatDateAdds(history, i);
  ModelFigures adds = model.Adds(i);
  HistoryFigures expected;
  expected.lines = adds.lines;
  for (int k = 1; k <= kEvents; ++k) expected.counts[k] = adds.counts[k];
  expected.cdRomTotal = adds.cdRom;
  expected.doorTotal = adds.doors;
  EXPECT_EQ(addition.restart, model.Restart(i)) << i;
  EXPECT_TRUE(addition.figures == expected) << i;
}

// The trends of the history after a run on `run`, against the model's.
void ExpectTrends(const History& history, const Model& model, const ModelDay& run,
                  const HistoryRecord& record) {
  HistoryPeriods periods = PeriodsOf(history, record.date, record.figures);
  std::array<ModelTrend, 4> expected = model.Periods(run.date);
  EXPECT_TRUE(expected[0] == periods.Of(HistoryPeriod::kToday));
  EXPECT_TRUE(expected[1] == periods.Of(HistoryPeriod::kWeek));
  EXPECT_TRUE(expected[2] == periods.Of(HistoryPeriod::kMonth));
  EXPECT_TRUE(expected[3] == periods.Of(HistoryPeriod::kYear));
  EXPECT_TRUE(TrendOf(run.figures) == periods.Of(HistoryPeriod::kAllTime));

  RecordedDay days[31];
  std::size_t count = LatestDays(history, 31, days);
  std::size_t first = model.days.size() - std::min<std::size_t>(31, model.days.size());
  ASSERT_EQ(count, model.days.size() - first);
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(DayNumber(days[i].date), model.days[first + i].date.time_since_epoch().count());
    EXPECT_EQ(days[i].calls, model.Adds(first + i).counts[12]);
    EXPECT_EQ(days[i].restart, model.Restart(first + i));
  }

  std::size_t busiest = 0;
  std::int64_t most = 0;
  for (std::size_t i = 1; i < model.days.size(); ++i) {
    std::int64_t calls = model.Adds(i).counts[12];
    if (calls > most) {
      busiest = i;
      most = calls;
    }
  }
  BusiestDay found = BusiestDate(history);
  ASSERT_EQ(found.found, !model.days.empty());
  if (found.found) {
    EXPECT_EQ(DayNumber(found.day.date), model.days[busiest].date.time_since_epoch().count());
    EXPECT_EQ(found.day.calls, model.Adds(busiest).counts[12]);
  }
}

struct Runs {
  std::mt19937_64 random;
  BoardLog log;
  sys_days date;
  bool local = true;
  ModelDay last;
  bool ran = false;

  explicit Runs(std::uint64_t seed)
      : random(seed), date(sys_days(2027y / December / 1) + days(seed % 400)) {}

  // The next run, and whether it is the same as the one before: over the
  // same log on the same date.
  ModelDay Next(bool& same, std::uint64_t fewestDays = 0, std::uint64_t mostDays = 3) {
    same = ran && random() % 6 == 0;
    ran = true;
    if (same) return last;
    date += days(fewestDays + random() % (mostDays - fewestDays + 1));
    if (random() % 10 == 0) log = BoardLog{};  // rotated
    log.Grow(random);
    if (random() % 15 == 0) local = !local;
    bool setBack = random() % 20 == 0;
    last = log.RunOn(setBack ? date - days(1 + random() % 3) : date, local);
    return last;
  }
};

// Each run as the program makes it: the file read, the run recorded, the
// file written.
TEST(HistoryModel, RunsReadRecordAndWriteTheModelsFile) {
  auto history = test::NewHistory();
  for (std::uint64_t seed = 1; seed <= 24; ++seed) {
    Runs runs(seed);
    Model model;
    std::string file;
    for (int step = 0; step < 150; ++step) {
      bool same = false;
      ModelDay run = runs.Next(same);
      SCOPED_TRACE(testing::Message()
                   << "seed " << seed << ", run " << step << " on " << Iso(run.date));
      ASSERT_EQ(ReadHistoryBytes(*history, file).line, 0);
      HistoryRecord record = RecordOfRun(StatisticsOf(run), LocalDateOf(run.date), run.local);
      ASSERT_EQ(RecordRun(*history, record), OutcomeOf(model.Record(run)));
      std::string written = test::HistoryText(*history);
      if (same) {
        EXPECT_EQ(written, file);
      }
      file = written;
      ASSERT_EQ(file, model.File());
      ExpectAdds(*history, model, model.days.size() - 1);
      ExpectTrends(*history, model, run, record);
    }
    for (std::size_t i = 0; i < model.days.size(); ++i) ExpectAdds(*history, model, i);
  }
}

// Ten years and more of runs, a day or more apart: the oldest dates drop
// out as the model's do.
TEST(HistoryModel, MoreRunsThanDatesKeptDropTheOldestAsTheModelDoes) {
  auto history = test::NewHistory();
  Runs runs(99);
  Model model;
  for (int step = 0; step < 4600; ++step) {
    bool same = false;
    ModelDay run = runs.Next(same, 1, 2);
    HistoryRecord record = RecordOfRun(StatisticsOf(run), LocalDateOf(run.date), run.local);
    ASSERT_EQ(RecordRun(*history, record), OutcomeOf(model.Record(run))) << step;
    if (step % 1150 == 1149) {
      SCOPED_TRACE(testing::Message() << "run " << step);
      std::string file = model.File();
      ASSERT_EQ(test::HistoryText(*history), file);
      ASSERT_EQ(ReadHistoryBytes(*history, file).line, 0);
      for (std::size_t i = 0; i < model.days.size(); ++i) ExpectAdds(*history, model, i);
      ExpectTrends(*history, model, run, record);
    }
  }
  EXPECT_EQ(history->count, kHistoryDatesKept);
}

}  // namespace
}  // namespace vantor
