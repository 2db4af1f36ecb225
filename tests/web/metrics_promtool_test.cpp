// The metrics file under Prometheus's own checker: `promtool check
// metrics` finds no fault in it, neither in the format nor by its lint
// rules, and the values read back from it are the figures: of the report
// layer's text with distinct figures and the periods, and of the file a
// run on a sample board writes with --metrics.
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <sstream>
#include <string>

#include "browser.h"
#include "json_parser.h"
#include "report/metrics_text.h"
#include "scratch_directory.h"

namespace vantor::test {
namespace {

RunStatisticsRecord DistinctFigures() {
  RunStatisticsRecord figures;
  figures.linesScanned = 2000000;
  for (int k = 1; k <= kKeywordCount; ++k) figures.counters[k] = 7 * k + 3;
  figures.cdRomTotal = 31000;
  figures.doorTotal = 70000;
  return figures;
}

MetricsPeriods DistinctPeriods() {
  MetricsPeriods periods;
  std::int64_t next = 1;
  for (PeriodFigures& period : periods.periods) {
    period = {next, next + 1, next + 2, next + 3, next + 4, next + 5};
    next += 10;
  }
  return periods;
}

// The samples of a text by the series they name ("name{labels}"), with
// their values; a line with anything after its value (a timestamp) is
// kept whole, so that it matches no series.
std::map<std::string, std::string> Samples(const std::string& text) {
  std::map<std::string, std::string> samples;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::size_t blank = line.rfind(' ');
    samples[line.substr(0, blank)] = line.substr(blank + 1);
  }
  return samples;
}

// `promtool check metrics` on `file`: its output, empty when it found no
// fault, and the exit code.
ChildResult CheckedByPromtool(const std::string& promtool, const ScratchDirectory& scratch,
                              const std::string& file) {
  ChildRun run;
  run.executable = "/bin/sh";
  run.arguments = {"-c", "exec \"$0\" check metrics <\"$1\"", promtool, file};
  run.directory = scratch.Path().string();
  run.environment = {{"PATH", "/usr/bin:/bin"}, {"HOME", scratch.Path().string()}};
  return RunVantor(run);
}

// The series of the figures as --json gives them, the history's periods
// among them.
std::map<std::string, std::string> SeriesOfReport(const JsonValue& report) {
  std::map<std::string, std::string> series = {
      {"vantor_log_lines", report.Find("lines")->number},
      {"vantor_cd_rom_requests", report.Find("cd_rom_total")->number},
      {"vantor_door_uses", report.Find("door_total")->number}};
  for (const JsonValue& event : report.Find("events")->elements) {
    std::string keyword;
    for (char c : event.Find("keyword")->string) {
      keyword += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    series["vantor_event_lines{number=\"" + event.Find("number")->number + "\",event=\"" + keyword +
           "\"}"] = event.Find("count")->number;
  }
  for (const JsonMember& period : report.Find("history")->Find("periods")->members) {
    for (const JsonMember& figure : period.second.members) {
      series["vantor_period_" + figure.first + "{period=\"" + period.first + "\"}"] =
          figure.second.number;
    }
  }
  return series;
}

TEST(MetricsFile, PromtoolFindsNoFaultAndReadsTheFigures) {
  std::string promtool = OnPath("promtool");
  if (promtool.empty())
    GTEST_SKIP() << "promtool is not on PATH (Debian: apt-get install prometheus)";
  RunStatisticsRecord figures = DistinctFigures();
  const MetricsPeriods periods = DistinctPeriods();
  ScratchDirectory scratch("metrics-promtool");
  for (const MetricsPeriods* withPeriods :
       {static_cast<const MetricsPeriods*>(nullptr), &periods}) {
    SCOPED_TRACE(withPeriods ? "with the periods" : "without the periods");
    std::string text(WriteMetricsText(figures, 1798761600, withPeriods));
    std::string file = scratch / "vantor.prom";
    WriteWholeFile(file, text);
    ChildResult checked = CheckedByPromtool(promtool, scratch, file);
    EXPECT_EQ(checked.exitCode, 0) << checked.output << checked.errors;
    EXPECT_EQ(checked.output + checked.errors, "");

    std::map<std::string, std::string> samples = Samples(text);
    std::map<std::string, std::string> expected = {
        {"vantor_log_lines", "2000000"},
        {"vantor_cd_rom_requests", "31000"},
        {"vantor_door_uses", "70000"},
        {"vantor_last_run_timestamp_seconds", "1798761600"}};
    for (const EventRow& row : kEventRows) {
      std::string keyword;
      for (char c : row.keyword) keyword += c == '\\' ? std::string("\\\\") : std::string(1, c);
      expected["vantor_event_lines{number=\"" + std::to_string(NumberOf(row.event)) +
               "\",event=\"" + keyword + "\"}"] = std::to_string(figures.CountOf(row.event));
    }
    if (withPeriods != nullptr) {
      const char* names[] = {"today", "week", "month", "year", "all_time"};
      for (int p = 0; p < kMetricsPeriods; ++p) {
        const PeriodFigures& period = periods.periods[p];
        std::string label = std::string("{period=\"") + names[p] + "\"}";
        expected["vantor_period_calls" + label] = std::to_string(period.calls);
        expected["vantor_period_new_callers" + label] = std::to_string(period.newCallers);
        expected["vantor_period_uploads" + label] = std::to_string(period.uploads);
        expected["vantor_period_downloads" + label] = std::to_string(period.downloads);
        expected["vantor_period_messages" + label] = std::to_string(period.messages);
        expected["vantor_period_door_uses" + label] = std::to_string(period.doorUses);
      }
    }
    EXPECT_EQ(samples, expected);
  }
}

TEST(MetricsFile, ARunsFileHasTheFiguresOfItsReportAndTheTimeItReadItsDate) {
  // A run that keeps a history, whose periods --json gives as well.
  std::string promtool = OnPath("promtool");
  if (promtool.empty())
    GTEST_SKIP() << "promtool is not on PATH (Debian: apt-get install prometheus)";
  ScratchDirectory scratch("metrics-of-a-run");
  ChildRun maker;
  maker.executable = VANTOR_SAMPLE_BOARD;
  maker.arguments = {"--out", scratch.Path().string(), "--lines", "20000", "--seed", "7"};
  maker.environment = {{"PATH", "/usr/bin:/bin"}};
  ASSERT_EQ(RunVantor(maker).exitCode, 0);
  auto runOnBoard = [&](std::vector<std::string> arguments) {
    ChildRun run;
    run.arguments = std::move(arguments);
    run.directory = scratch.Path().string();
    run.environment = {{"PATH", "/usr/bin:/bin"}, {"SFPATH", "board"}};
    return RunVantor(run);
  };
  std::int64_t before = std::time(nullptr);
  ChildResult run = runOnBoard({"--quiet", "--metrics=vantor.prom", "--history=history.jsonl"});
  std::int64_t after = std::time(nullptr);
  ChildResult json = runOnBoard({"--json", "--history=history.jsonl"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  std::optional<JsonValue> report = ParseJson(json.output);
  ASSERT_TRUE(report.has_value()) << json.output;

  std::string file = scratch / "vantor.prom";
  ChildResult checked = CheckedByPromtool(promtool, scratch, file);
  EXPECT_EQ(checked.exitCode, 0) << checked.output << checked.errors;
  EXPECT_EQ(checked.output + checked.errors, "");
  std::map<std::string, std::string> samples = Samples(ReadWholeFile(file));
  ASSERT_EQ(samples.count("vantor_last_run_timestamp_seconds"), 1u);
  std::int64_t runTime = std::stoll(samples["vantor_last_run_timestamp_seconds"]);
  EXPECT_GE(runTime, before);
  EXPECT_LE(runTime, after);
  samples.erase("vantor_last_run_timestamp_seconds");
  EXPECT_EQ(samples, SeriesOfReport(*report));
}

}  // namespace
}  // namespace vantor::test
