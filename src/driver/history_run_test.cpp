// Whole runs with --history through the test double, whose clock gives the
// run's date: the history file, the --json member and the trends bulletin
// against a model of their own, the second run of a day, the four
// bulletins with and without a history, bad lines and files that cannot
// be read, a clock set back and append mode.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp437_literal.h"
#include "driver/run_program.h"
#include "driver/stages.h"
#include "json_parser.h"
#include "platform_double.h"
#include "process_end.h"
#include "scratch_directory.h"
#include "settings/run_settings.h"

namespace vantor {
namespace {

using test::Double;
using test::ExitCodeOf;
using test::ResetProcess;
using test::ScratchDirectory;

// The log lines the tests write, each with the keywords it holds.
struct LogLine {
  const char* text;
  std::vector<int> keywords;
};
const LogLine kLogLines[] = {
    {"CALLER JOHN ON LINE 2", {12}}, {"NEW USER ANN", {13}},  {"UPLOADED GAME.ZIP", {26}},
    {"DOWNLOADED MAP.ZIP", {27}},    {"POSTED PUBLIC", {53}}, {"POSTED NON-PUBLIC", {59}},
    {"EXECUTED DOOR A", {60}},       {"LOCAL LOG ON", {1}},   {"QUIET HOUR", {}},
};
constexpr int kDoorLine = 6;

std::string IsoOf(platform::LocalDate date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

std::string StampOf(platform::LocalDate date) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", date.month, date.day, date.year % 100);
  return text;
}

// Days from 1970-01-01, by the library's calendar.
std::int64_t DayOf(platform::LocalDate date) {
  using namespace std::chrono;
  return sys_days(year(date.year) / month(static_cast<unsigned>(date.month)) /
                  day(static_cast<unsigned>(date.day)))
      .time_since_epoch()
      .count();
}

platform::LocalDate DateOfDay(std::int64_t number) {
  using namespace std::chrono;
  year_month_day ymd{sys_days(days(number))};
  return {static_cast<int>(ymd.year()), static_cast<int>(unsigned(ymd.month())),
          static_cast<int>(unsigned(ymd.day()))};
}

// The model: what the program keeps and shows, worked out here from the
// log it was given.
struct ModelRecord {
  std::int64_t day = 0;
  std::int64_t lines = 0;
  std::int64_t counts[85] = {};
  std::int64_t doors = 0;
  bool local = true;
};

struct Trend {
  std::int64_t figures[6] = {};  // calls, new callers, uploads, downloads, messages, door uses
  bool operator==(const Trend&) const = default;
};

Trend TrendOf(const ModelRecord& r) {
  return {{r.counts[12], r.counts[13], r.counts[26], r.counts[27], r.counts[53] + r.counts[59],
           r.doors}};
}

struct Model {
  std::vector<ModelRecord> records;

  void Record(const ModelRecord& run) {
    if (!records.empty() && run.day < records.back().day) return;
    if (!records.empty() && run.day == records.back().day) {
      records.back() = run;
    } else {
      records.push_back(run);
    }
  }

  static bool Restart(const ModelRecord& a, const ModelRecord& b) {
    if (b.lines < a.lines || b.doors < a.doors) return true;
    for (int k = 2; k <= 84; ++k)
      if (b.counts[k] < a.counts[k]) return true;
    return false;
  }

  // What record `i` adds to the trends, and whether it is a restart.
  Trend Adds(std::size_t i, bool* restart = nullptr) const {
    bool begun = i > 0 && Restart(records[i - 1], records[i]);
    if (restart != nullptr) *restart = begun;
    if (i == 0) return {};
    Trend now = TrendOf(records[i]);
    if (begun) return now;
    Trend before = TrendOf(records[i - 1]);
    for (int f = 0; f < 6; ++f) now.figures[f] -= before.figures[f];
    return now;
  }

  // Today, the week, the month, the year and all time of a run on `day`.
  std::vector<Trend> Periods(std::int64_t day, const ModelRecord& run) const {
    std::vector<Trend> periods(5);
    platform::LocalDate date = DateOfDay(day);
    for (std::size_t i = 0; i < records.size(); ++i) {
      std::int64_t d = records[i].day;
      if (d > day) continue;
      platform::LocalDate on = DateOfDay(d);
      Trend add = Adds(i);
      bool in[4] = {d == day, d >= day - 6, on.year == date.year && on.month == date.month,
                    on.year == date.year};
      for (int p = 0; p < 4; ++p)
        if (in[p])
          for (int f = 0; f < 6; ++f) periods[p].figures[f] += add.figures[f];
    }
    periods[4] = TrendOf(run);
    return periods;
  }

  std::string File() const {
    std::string text;
    for (const ModelRecord& r : records) {
      text += "{\"date\":\"" + IsoOf(DateOfDay(r.day)) + "\",\"lines\":" + std::to_string(r.lines) +
              ",\"counts\":[";
      for (int k = 1; k <= 84; ++k) text += (k > 1 ? "," : "") + std::to_string(r.counts[k]);
      text += "],\"cd_rom_total\":0,\"door_total\":" + std::to_string(r.doors) +
              ",\"local_logons_counted\":" + (r.local ? "true" : "false") + "}\n";
    }
    return text;
  }
};

// A board in a scratch directory: the node record's directories empty, so
// the log and the bulletins are in the start directory; the history in a
// directory of its own.
class HistoryRun : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("SFPATH");
    std::filesystem::create_directories(start_ / "state");
    start_.Write("SFNODE.DAT", std::string(512, '\0'));
    WriteConfig(true, "TRENDS");
    start_.Write("Callers.Log", "");
  }

  void WriteConfig(bool local, const std::string& trends) {
    start_.Write("VANTOR.CFG", std::string(local ? "Y" : "N") +
                                   "\r\nMODEM\r\nGENERAL\r\nMESSAGE\r\nDOOR\r\n" + trends + "\r\n");
  }

  // One run on `date` with `words`; gives its exit code.
  int Run(platform::LocalDate date, std::vector<std::string> words) {
    ResetProcess();
    Double.today = date;
    words.insert(words.begin(), "vantor");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    SetCommandLine(static_cast<int>(argv.size()), argv.data());
    return ExitCodeOf(RunProgram).value_or(-1);
  }

  std::string Read(const std::string& name) const { return test::ReadWholeFile(start_ / name); }

  std::string ErrorLines() const {
    std::string lines;
    for (const std::string& line : Double.errorLines) lines += line + "\n";
    return lines;
  }

  ScratchDirectory start_{"history-run", ScratchDirectory::kEnter};
  const std::string history_ = "--history=state/history.jsonl";
};

// The rows of a file, each without its CR LF.
std::vector<std::string> Rows(const std::string& file) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (std::size_t end; (end = file.find("\r\n", start)) != std::string::npos; start = end + 2)
    rows.push_back(file.substr(start, end - start));
  return rows;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// What the trends bulletin's plain form shows, parsed back from its rows.
struct ShownTrends {
  std::vector<Trend> periods;
  std::vector<std::string> days;  // "MM-DD-YY calls" and "*" on a restart, oldest first
  std::string since, busiest;
  std::int64_t busiestCalls = -1;
};

ShownTrends ParseTrends(const std::string& plain) {
  const std::string bar("│"_cp437);
  std::vector<std::string> rows = Rows(plain);
  ShownTrends shown;
  // Rows 10 to 14: the periods; 16 to 18: the bars; 19: since and busiest.
  for (int row = 10; row <= 14; ++row) {
    std::vector<std::string> words = Words(rows[row - 1].substr(3, 73));
    Trend trend;
    for (int f = 0; f < 6; ++f) trend.figures[f] = std::stoll(words[words.size() - 6 + f]);
    shown.periods.push_back(trend);
  }
  std::vector<std::string> cells[3];
  for (int row = 16; row <= 18; ++row) {
    std::string inside = rows[row - 1].substr(3, 73);
    for (int column = 0; column < 3; ++column) {
      std::string cell = inside.substr(column * 24, 24);
      std::vector<std::string> words = Words(cell.substr(0, 11));
      if (words.empty()) continue;
      bool restart = words[0].back() == '*';
      std::string date = restart ? words[0].substr(0, 8) : words[0];
      std::vector<std::string> all = Words(cell);
      cells[column].push_back(date + " " + all.back() + (restart ? " *" : ""));
    }
  }
  for (const auto& column : cells)
    shown.days.insert(shown.days.end(), column.begin(), column.end());
  std::vector<std::string> last = Words(rows[19 - 1].substr(3, 73));
  shown.since = last[2];
  shown.busiest = last[5].substr(0, 8);
  shown.busiestCalls = std::stoll(last[6]);
  return shown;
}

// Random runs of the program: dates 0 to 3 days apart (now and then set
// back), the log growing and now and then begun again, local logons
// counted or not, normal and append runs. After each, the file, the
// --json member and the trends bulletin are the model's.
TEST_F(HistoryRun, RandomRunsKeepTheModelsHistoryAndShowItsTrends) {
  std::mt19937 random(20270101);
  Model model;
  std::string log;
  ModelRecord current;
  std::int64_t day = DayOf({2027, 12, 20});
  for (int run = 0; run < 60; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    int step = static_cast<int>(random() % 10);
    day += step == 9 ? -2 : step % 4;
    if (random() % 7 == 0) {
      log.clear();
      current = ModelRecord{};
    }
    for (int n = static_cast<int>(random() % 25); n > 0; --n) {
      std::size_t which = random() % std::size(kLogLines);
      log += std::string(kLogLines[which].text) + "\r\n";
      ++current.lines;
      for (int k : kLogLines[which].keywords) ++current.counts[k];
      if (static_cast<int>(which) == kDoorLine) ++current.doors;
    }
    start_.Write("Callers.Log", log);
    bool append = random() % 5 == 0;
    bool local = append || random() % 3 != 0;
    WriteConfig(local, "TRENDS");
    ModelRecord record = current;
    record.day = day;
    record.local = local;
    if (!local) record.counts[1] = 0;

    platform::LocalDate date = DateOfDay(day);
    std::vector<std::string> words = {history_};
    if (append) words = {"/A", "BULLET", history_};
    std::filesystem::remove(start_ / "TRENDS.BBS");
    ASSERT_EQ(Run(date, words), 0) << ErrorLines();
    bool setBack = !model.records.empty() && day < model.records.back().day;
    EXPECT_EQ(ErrorLines().find("recorded nothing") != std::string::npos, setBack);
    model.Record(record);
    ASSERT_EQ(Read("state/history.jsonl"), model.File());

    // The trends as the model has them for this run.
    std::vector<Trend> periods = model.Periods(day, record);
    std::vector<std::string> days;
    std::size_t first = model.records.size() > 9 ? model.records.size() - 9 : 0;
    for (std::size_t i = first; i < model.records.size(); ++i) {
      bool restart = false;
      Trend add = model.Adds(i, &restart);
      days.push_back(StampOf(DateOfDay(model.records[i].day)) + " " +
                     std::to_string(add.figures[0]) + (restart ? " *" : ""));
    }
    std::size_t busiest = 0;
    for (std::size_t i = 1; i < model.records.size(); ++i)
      if (model.Adds(i).figures[0] > model.Adds(busiest).figures[0]) busiest = i;

    if (!append) {
      ShownTrends shown = ParseTrends(Read("TRENDS.BBS"));
      EXPECT_EQ(shown.periods, periods);
      EXPECT_EQ(shown.days, days);
      EXPECT_EQ(shown.since, StampOf(DateOfDay(model.records[0].day)));
      EXPECT_EQ(shown.busiest, StampOf(DateOfDay(model.records[busiest].day)));
      EXPECT_EQ(shown.busiestCalls, model.Adds(busiest).figures[0]);
    } else {
      EXPECT_FALSE(std::filesystem::exists(start_ / "TRENDS.BBS"));
    }

    // --json of the same day, which records nothing.
    ASSERT_EQ(Run(date, {"--json", history_}), 0) << ErrorLines();
    ASSERT_EQ(Read("state/history.jsonl"), model.File());
    std::optional<test::JsonValue> report = test::ParseJson(Double.standardOutput);
    ASSERT_TRUE(report.has_value());
    const test::JsonValue* history = report->Find("history");
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->Find("recorded_since")->string, IsoOf(DateOfDay(model.records[0].day)));
    const char* kPeriods[] = {"today", "week", "month", "year", "all_time"};
    const char* kFigures[] = {"calls",     "new_callers", "uploads",
                              "downloads", "messages",    "door_uses"};
    for (int p = 0; p < 5; ++p) {
      const test::JsonValue* period = history->Find("periods")->Find(kPeriods[p]);
      for (int f = 0; f < 6; ++f)
        EXPECT_EQ(period->Find(kFigures[f])->Integer(), periods[p].figures[f])
            << kPeriods[p] << " " << kFigures[f];
    }
    const std::vector<test::JsonValue>& reported = history->Find("days")->elements;
    std::size_t from = model.records.size() > 31 ? model.records.size() - 31 : 0;
    ASSERT_EQ(reported.size(), model.records.size() - from);
    for (std::size_t i = from; i < model.records.size(); ++i) {
      bool restart = false;
      Trend add = model.Adds(i, &restart);
      const test::JsonValue& entry = reported[i - from];
      EXPECT_EQ(entry.Find("date")->string, IsoOf(DateOfDay(model.records[i].day)));
      EXPECT_EQ(entry.Find("calls")->Integer(), add.figures[0]);
      EXPECT_EQ(entry.Find("restart")->boolean, restart);
    }
  }
  EXPECT_GT(model.records.size(), 31u);
}

// A second run on the same date over the same log leaves the history as it
// was, byte for byte and untouched; a longer log replaces that date's line.
TEST_F(HistoryRun, ASecondRunOfTheDayChangesNothingElse) {
  start_.Write("Callers.Log", "CALLER ONE\r\n");
  ASSERT_EQ(Run({2027, 3, 1}, {history_}), 0);
  start_.Write("Callers.Log", "CALLER ONE\r\nCALLER TWO\r\n");
  ASSERT_EQ(Run({2027, 3, 2}, {history_}), 0);
  std::string before = Read("state/history.jsonl");
  struct stat first;
  ASSERT_EQ(stat((start_ / "state/history.jsonl").c_str(), &first), 0);
  ASSERT_EQ(Run({2027, 3, 2}, {history_}), 0);
  struct stat second;
  ASSERT_EQ(stat((start_ / "state/history.jsonl").c_str(), &second), 0);
  EXPECT_EQ(Read("state/history.jsonl"), before);
  EXPECT_EQ(second.st_ino, first.st_ino);

  start_.Write("Callers.Log", "CALLER ONE\r\nCALLER TWO\r\nCALLER THREE\r\n");
  ASSERT_EQ(Run({2027, 3, 2}, {history_}), 0);
  std::string after = Read("state/history.jsonl");
  EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 2);
  EXPECT_NE(after.find("\"lines\":3,"), std::string::npos);
  EXPECT_EQ(after.substr(0, after.find('\n')), before.substr(0, before.find('\n')));
}

// The four bulletins do not depend on the history, and the trends bulletin
// is written only with one and a name for it.
TEST_F(HistoryRun, TheFourBulletinsAreTheSameWithAndWithoutAHistory) {
  start_.Write("Callers.Log", "CALLER ONE\r\nEXECUTED DOOR A\r\nNEW USER\r\n");
  const char* kFour[] = {"MODEM.BBS", "MODEM.CLR",   "GENERAL.BBS", "GENERAL.CLR",
                         "DOOR.BBS",  "MESSAGE.CLR", "MESSAGE.BBS", "DOOR.CLR"};
  ASSERT_EQ(Run({2027, 3, 1}, {}), 0);
  std::map<std::string, std::string> without;
  for (const char* name : kFour) without[name] = Read(name);
  EXPECT_FALSE(std::filesystem::exists(start_ / "TRENDS.BBS"));
  EXPECT_EQ(test::ScreenRow(11), "");

  ASSERT_EQ(Run({2027, 3, 1}, {history_}), 0);
  for (const char* name : kFour) EXPECT_EQ(Read(name), without[name]) << name;
  EXPECT_TRUE(std::filesystem::exists(start_ / "TRENDS.CLR"));
  EXPECT_EQ(test::ScreenRow(11), std::string(" ■ Creating Trends Bulletin.... (DONE!)"_cp437));

  // NONE or an empty sixth line: nothing written or erased for it.
  for (const char* none : {"NONE", ""}) {
    SCOPED_TRACE(none);
    start_.Write("NONE.BBS", "kept");
    std::filesystem::remove(start_ / "TRENDS.BBS");
    WriteConfig(true, none);
    ASSERT_EQ(Run({2027, 3, 1}, {history_}), 0);
    EXPECT_FALSE(std::filesystem::exists(start_ / "TRENDS.BBS"));
    EXPECT_EQ(Read("NONE.BBS"), "kept");
    for (const char* name : kFour) EXPECT_EQ(Read(name), without[name]) << name;
  }
}

TEST_F(HistoryRun, ABadLineEndsTheRunWithItsNumberAndWritesNothing) {
  const std::string good = "{\"date\":\"2027-01-01\",\"lines\":1,\"counts\":[" + std::string("0,") +
                           [] {
                             std::string counts;
                             for (int k = 2; k <= 84; ++k) counts += k < 84 ? "0," : "0";
                             return counts;
                           }() +
                           "],\"cd_rom_total\":0,\"door_total\":0,\"local_logons_counted\":true}\n";
  auto with = [&](const std::string& from, const std::string& to) {
    std::string line = good;
    line.replace(line.find(from), from.size(), to);
    return line;
  };
  const struct {
    const char* name;
    std::string file;
    std::string words;  // what the operator's line says is wrong, after "line N: "
    int line;
  } cases[] = {
      {"not of the form", "{}\n", "", 1},
      {"a member missing", with(",\"door_total\":0", ""), "door_total", 1},
      {"a count below 0",
       good + with("2027-01-01", "2027-01-02").replace(good.find("[0,") + 1, 1, "-1"), "below 0",
       2},
      {"a date repeated", good + good, "the date is not after line 1's", 2},
      {"a date out of order", with("01-01", "01-05") + good, "the date is not after line 1's", 2},
      {"the wrong kind", with("true", "1"), "", 1},
      {"an empty line between", good + "\n" + with("01-01", "01-02"), "empty", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start_.Write("state/history.jsonl", c.file);
    std::filesystem::remove(start_ / "MODEM.BBS");
    EXPECT_EQ(Run({2027, 3, 1}, {history_}), 1);
    EXPECT_EQ(test::ScreenRow(1), std::string(" ■ Sorry... The History Line "_cp437) +
                                      std::to_string(c.line) + " Is Not Valid");
    std::string expected = "vantor: cannot read the history " + (start_ / "state/history.jsonl") +
                           ": line " + std::to_string(c.line) + ": ";
    ASSERT_EQ(Double.errorLines.size(), 1u);
    EXPECT_EQ(Double.errorLines[0].substr(0, expected.size()), expected);
    EXPECT_NE(Double.errorLines[0].find(c.words), std::string::npos) << Double.errorLines[0];
    EXPECT_FALSE(std::filesystem::exists(start_ / "MODEM.BBS"));
    EXPECT_EQ(Read("state/history.jsonl"), c.file);
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(test::ScreenRow(row), "") << row;
  }
  // An empty last line is allowed.
  start_.Write("state/history.jsonl", good);
  EXPECT_EQ(Run({2027, 3, 1}, {history_}), 0);
}

// A missing directory ends the run with 3, a history that cannot be read
// (a directory, a FIFO) with 5, each at a site of its own; a missing file
// is an empty history, made at the first record.
TEST_F(HistoryRun, AHistoryThatCannotBeReadEndsTheRunAtItsOwnSite) {
  std::filesystem::create_directories(start_ / "state/a-directory");
  ASSERT_EQ(mkfifo((start_ / "state/a-fifo").c_str(), 0600), 0);
  const struct {
    const char* path;
    int exitCode;
    const char* report;
  } cases[] = {
      {"--history=missing/history", 3, "Runtime error 003 at 2400:0010."},
      {"--history=state/a-directory", 5, "Runtime error 005 at 2400:0010."},
      {"--history=state/a-fifo", 5, "Runtime error 005 at 2400:0010."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::filesystem::remove(start_ / "MODEM.BBS");
    EXPECT_EQ(Run({2027, 3, 1}, {c.path}), c.exitCode);
    bool shown = false;
    for (int row = 1; row <= 25; ++row) shown = shown || test::ScreenRow(row) == c.report;
    EXPECT_TRUE(shown) << c.report;
    EXPECT_FALSE(std::filesystem::exists(start_ / "MODEM.BBS"));
  }
  EXPECT_EQ(Run({2027, 3, 1}, {"--history=state/new"}), 0);
  EXPECT_NE(Read("state/new").find("\"date\":\"2027-03-01\""), std::string::npos);
}

TEST_F(HistoryRun, AClockSetBackWritesTheBulletinsAndRecordsNothing) {
  ASSERT_EQ(Run({2027, 3, 5}, {history_}), 0);
  std::string before = Read("state/history.jsonl");
  start_.Write("Callers.Log", "CALLER ONE\r\n");
  ASSERT_EQ(Run({2027, 3, 4}, {"--quiet", history_}), 0);
  EXPECT_EQ(Read("state/history.jsonl"), before);
  EXPECT_NE(Read("MODEM.BBS").find("03-04-27"), std::string::npos);
  ASSERT_EQ(Double.errorLines.size(), 1u);
  EXPECT_EQ(Double.errorLines[0], "vantor: recorded nothing in the history " +
                                      (start_ / "state/history.jsonl") +
                                      ": the run's date 2027-03-04 is before its latest date "
                                      "2027-03-05");
  EXPECT_TRUE(Double.informingLines.empty());
}

// A file of more dates than the history keeps, of short lines and of the
// widest (longer than any file of the dates kept): the run keeps its
// latest dates, writes them with its own and shows where they begin.
TEST_F(HistoryRun, AFileOfMoreDatesThanKeptIsWrittenWithItsLatestDates) {
  constexpr int kLines = 3660 + 40;
  const std::int64_t first = DayOf({2017, 1, 1});
  for (std::int64_t figure : {std::int64_t{5}, std::int64_t{INT64_MAX - 9}}) {
    SCOPED_TRACE(figure);
    std::vector<std::string> lines;
    std::string file;
    for (int i = 0; i < kLines; ++i) {
      std::string line = "{\"date\":\"" + IsoOf(DateOfDay(first + i)) +
                         "\",\"lines\":" + std::to_string(figure + i % 2) + ",\"counts\":[";
      for (int k = 1; k <= 84; ++k) line += (k > 1 ? "," : "") + std::to_string(figure + i % 2);
      line += "],\"cd_rom_total\":" + std::to_string(figure) +
              ",\"door_total\":" + std::to_string(figure) + ",\"local_logons_counted\":true}\n";
      lines.push_back(line);
      file += line;
    }
    start_.Write("state/history.jsonl", file);
    platform::LocalDate today = DateOfDay(first + kLines);
    ASSERT_EQ(Run(today, {history_}), 0) << ErrorLines();
    std::string written = Read("state/history.jsonl");
    std::string kept;
    for (int i = 41; i < kLines; ++i) kept += lines[static_cast<std::size_t>(i)];
    ASSERT_EQ(written.substr(0, kept.size()), kept);
    EXPECT_EQ(written.find("{\"date\":\"" + IsoOf(today) + "\",\"lines\":0,"), kept.size());
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 3660);
    EXPECT_NE(Read("TRENDS.BBS").find("Recorded Since: " + StampOf(DateOfDay(first + 41))),
              std::string::npos);
  }
}

// Line 6 counts only with a history: a control byte in it is refused there
// and passed over without one.
TEST_F(HistoryRun, TheSixthLineNamesTheTrendsBulletinOnlyWithAHistory) {
  WriteConfig(true, "TR\x01");
  EXPECT_EQ(Run({2027, 3, 1}, {}), 0);
  EXPECT_EQ(Run({2027, 3, 1}, {history_}), 1);
  EXPECT_EQ(test::ScreenRow(1), std::string(" ■ Sorry... VANTOR.CFG Line 6 Is Not Valid"_cp437));
  EXPECT_FALSE(std::filesystem::exists(start_ / "state/history.jsonl"));
}

// Another run records while this one writes its bulletins: this run reads
// the history again under the lock and loses none of its records.
TEST_F(HistoryRun, ARecordMadeMeanwhileByAnotherRunIsKept) {
  ASSERT_EQ(Run({2027, 3, 1}, {history_}), 0);
  const std::string first = Read("state/history.jsonl");
  ASSERT_EQ(Run({2027, 3, 2}, {history_}), 0);
  const std::string both = Read("state/history.jsonl");
  const std::string second = both.substr(first.size());
  const struct {
    const char* name;
    platform::LocalDate date;
    std::string meanwhile;  // the file as the other run leaves it
    std::string after;
  } cases[] = {
      {"an earlier date meanwhile", {2027, 3, 3}, both, ""},
      {"a later date meanwhile", {2027, 3, 1}, first + second, first + second},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start_.Write("state/history.jsonl", first);
    ResetProcess();
    Double.today = c.date;
    std::vector<std::string> words = {"vantor", history_};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    SetCommandLine(static_cast<int>(argv.size()), argv.data());
    std::optional<int> ended = ExitCodeOf([&] {
      for (const Stage& stage : kStages) {
        if (stage.run == RecordRunHistory) {
          start_.Write("state/history.new", c.meanwhile);
          std::filesystem::rename(start_ / "state/history.new", start_ / "state/history.jsonl");
        }
        stage.run();
      }
    });
    EXPECT_EQ(ended, std::nullopt) << ErrorLines();
    std::string after = Read("state/history.jsonl");
    if (c.after.empty()) {
      EXPECT_EQ(after.substr(0, both.size()), both);
      EXPECT_NE(after.find("\"date\":\"2027-03-03\""), std::string::npos);
    } else {
      EXPECT_EQ(after, c.after);
      EXPECT_NE(ErrorLines().find("recorded nothing"), std::string::npos);
    }
  }
}

// --check tells the history's dates and where they begin, and records
// nothing.
TEST_F(HistoryRun, TheCheckTellsTheHistorysDates) {
  ASSERT_EQ(Run({2027, 3, 1}, {history_}), 0);
  ASSERT_EQ(Run({2027, 3, 2}, {history_}), 0);
  std::string before = Read("state/history.jsonl");
  ASSERT_EQ(Run({2027, 3, 3}, {"--check", history_}), 0) << ErrorLines();
  EXPECT_NE(Double.standardOutput.find("history:        " + (start_ / "state/history.jsonl") +
                                       " (" + std::to_string(before.size()) +
                                       " bytes): 2 dates, recorded since 2027-03-01, the latest "
                                       "2027-03-02\n"),
            std::string::npos)
      << Double.standardOutput;
  EXPECT_NE(Double.standardOutput.find("trends plain:"), std::string::npos);
  EXPECT_EQ(Read("state/history.jsonl"), before);
}

}  // namespace
}  // namespace vantor
