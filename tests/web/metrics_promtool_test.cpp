// The metrics file under Prometheus's own checker: `promtool check
// metrics` finds no fault in it, neither in the format nor by its lint
// rules, and the values read back from it are the figures.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "browser.h"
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
    ChildRun run;
    run.executable = "/bin/sh";
    run.arguments = {"-c", "exec \"$0\" check metrics <\"$1\"", promtool, file};
    run.directory = scratch.Path().string();
    run.environment = {{"PATH", "/usr/bin:/bin"}, {"HOME", scratch.Path().string()}};
    ChildResult checked = RunVantor(run);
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

}  // namespace
}  // namespace vantor::test
