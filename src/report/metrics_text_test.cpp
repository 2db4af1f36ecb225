/*
 * Checks the metrics text from two sides. Some tests compare exact lines for known figures, and
 * one reads the whole text line by line against the grammar of the format and counts the samples
 * of each family. The helpers fill the records with figures that differ from one another, so a
 * value under the wrong label shows up. The last test fills all fields with the widest number to
 * prove the buffer's computed size. The writer reuses one buffer, so most tests copy its text into
 * a string first.
 */
#include "report/metrics_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vantor {
namespace {

// Event k counts k * k lines, so number 30 must show 900 and number 84 must show 7056. The two
// totals are set by hand, since the writer prints them as given: 9020 is the sum of the squares of
// 30 to 37, and 123844 that of 60 to 83.
RunStatisticsRecord KnownFigures() {
  RunStatisticsRecord figures;
  figures.linesScanned = 3967;
  for (int k = 1; k <= kKeywordCount; ++k) figures.counters[k] = k * k;
  figures.cdRomTotal = 9020;
  figures.doorTotal = 123844;
  return figures;
}

// The hundreds give the period and the last digit the figure: today holds 101 to 106, all_time 501
// to 506. The braces fill the members in the order PeriodFigures declares them.
MetricsPeriods KnownPeriods() {
  MetricsPeriods periods;
  for (int p = 0; p < kMetricsPeriods; ++p) {
    std::int64_t base = (p + 1) * 100;
    periods.periods[p] = {base + 1, base + 2, base + 3, base + 4, base + 5, base + 6};
  }
  return periods;
}

// Line ends are dropped, and a last line without one comes out just the same, so a caller that
// cares must check the end of the text itself.
std::vector<std::string> LinesOf(std::string_view text) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(MetricsText, GivesTheFiguresAsGaugesWithTheirHelp) {
  std::string text(WriteMetricsText(KnownFigures(), 1798761600, nullptr));
  const std::string start =
      "# HELP vantor_log_lines Lines of the callers log that the run read.\n"
      "# TYPE vantor_log_lines gauge\n"
      "vantor_log_lines 3967\n"
      "# HELP vantor_event_lines Lines of the callers log that hold the event's keyword, by its "
      "number.\n"
      "# TYPE vantor_event_lines gauge\n"
      "vantor_event_lines{number=\"1\",event=\"LOCAL LOG ON\"} 1\n"
      "vantor_event_lines{number=\"2\",event=\"2400 BPS\"} 4\n";
  EXPECT_EQ(text.substr(0, start.size()), start);
  // A backslash in a keyword is escaped.
  EXPECT_NE(text.find("vantor_event_lines{number=\"30\",event=\"REQUESTED D:\\\\\"} 900\n"),
            std::string::npos);
  // Ends with the time of the run, which also shows that nothing follows it when no periods are
  // given.
  const std::string end =
      "vantor_event_lines{number=\"84\",event=\"IMPROPER\"} 7056\n"
      "# HELP vantor_cd_rom_requests CD-ROM requests: the lines of the eight REQUESTED events "
      "added up.\n"
      "# TYPE vantor_cd_rom_requests gauge\n"
      "vantor_cd_rom_requests 9020\n"
      "# HELP vantor_door_uses Door uses: the lines of the 24 EXECUTED DOOR events added up.\n"
      "# TYPE vantor_door_uses gauge\n"
      "vantor_door_uses 123844\n"
      "# HELP vantor_last_run_timestamp_seconds When the run read its date, in seconds since "
      "1970-01-01 00:00 UTC.\n"
      "# TYPE vantor_last_run_timestamp_seconds gauge\n"
      "vantor_last_run_timestamp_seconds 1798761600\n";
  // Must stop the test: with a shorter text the subtraction below would wrap round and substr
  // would throw.
  ASSERT_GE(text.size(), end.size());
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

// Every line is a HELP, a TYPE or a sample of the family they name, each
// family in one block; no sample has a timestamp, no gauge the suffix of a
// counter; the samples are the 84 events, the four plain figures and, with
// the history, six figures of five periods.
TEST(MetricsText, EveryLineIsOfTheTextFormat) {
  const MetricsPeriods periods = KnownPeriods();
  // The cast gives both elements one type; a bare nullptr beside &periods would leave the list's
  // type undeduced.
  for (const MetricsPeriods* withPeriods :
       {static_cast<const MetricsPeriods*>(nullptr), &periods}) {
    SCOPED_TRACE(withPeriods ? "with the periods" : "without the periods");
    std::string text(WriteMetricsText(KnownFigures(), 0, withPeriods));
    // Asserted because back() on an empty string is undefined.
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(text.back(), '\n');
    // Takes no backslash in the help, which holds the gauges to help texts that need no escape.
    const std::regex help(R"(# HELP ([a-z_]+) [^\\\n]+)");
    const std::regex type(R"(# TYPE ([a-z_]+) gauge)");
    // A label value is a run of plain characters or backslash pairs, so in "REQUESTED D:\\" the
    // two backslashes are taken together and the quote after them closes the value. The whole line
    // must match, so a timestamp after the value fails.
    const std::regex sample(
        R"(([a-z_]+)(\{[a-z_]+="(?:[^"\\]|\\.)*"(?:,[a-z_]+="(?:[^"\\]|\\.)*")*\})? -?[0-9]+)");
    std::set<std::string> families;
    std::string family;
    // A HELP line sets it to 1 and only a TYPE line sets it back, so a sample or another HELP
    // between the two fails. A sample before the first HELP fails as well, as the family is still
    // empty.
    int expect = 0;  // 0: a HELP or a sample, 1: the TYPE
    std::map<std::string, int> samples;
    for (const std::string& line : LinesOf(text)) {
      std::smatch match;
      if (std::regex_match(line, match, help)) {
        ASSERT_EQ(expect, 0) << line;
        family = match[1];
        // The insertion fails when the family was seen before, which is how samples split into two
        // blocks are caught.
        EXPECT_TRUE(families.insert(family).second) << "a second block of " << family;
        EXPECT_FALSE(family.size() >= 6 && family.substr(family.size() - 6) == "_total") << family;
        expect = 1;
      } else if (std::regex_match(line, match, type)) {
        EXPECT_EQ(expect, 1) << line;
        EXPECT_EQ(match[1], family) << line;
        expect = 0;
      } else if (std::regex_match(line, match, sample)) {
        EXPECT_EQ(expect, 0) << line;
        EXPECT_EQ(match[1], family) << line;
        ++samples[family];
      } else {
        ADD_FAILURE() << "not of the text format: " << line;
      }
    }
    // The maps are compared whole, so a missing family, an extra one and a wrong count all fail.
    // With the periods there are 88 + 30 = 118 samples.
    std::map<std::string, int> expected = {{"vantor_log_lines", 1},
                                           {"vantor_event_lines", 84},
                                           {"vantor_cd_rom_requests", 1},
                                           {"vantor_door_uses", 1},
                                           {"vantor_last_run_timestamp_seconds", 1}};
    if (withPeriods != nullptr) {
      for (const char* name :
           {"calls", "new_callers", "uploads", "downloads", "messages", "door_uses"}) {
        expected[std::string("vantor_period_") + name] = 5;
      }
    }
    EXPECT_EQ(samples, expected);
  }
}

TEST(MetricsText, GivesEachFigureOfEachPeriodUnderItsName) {
  const MetricsPeriods periods = KnownPeriods();
  std::string text(WriteMetricsText(KnownFigures(), 0, &periods));
  const char* names[] = {"today", "week", "month", "year", "all_time"};
  const char* figures[] = {"calls", "new_callers", "uploads", "downloads", "messages", "door_uses"};
  for (int p = 0; p < kMetricsPeriods; ++p) {
    for (int f = 0; f < 6; ++f) {
      // The line end is part of the text sought, or 101 would also be found at the start of 1010.
      // The last line sought is all_time's door_uses with 5 * 100 + 5 + 1 = 506.
      std::string line = std::string("vantor_period_") + figures[f] + "{period=\"" + names[p] +
                         "\"} " + std::to_string((p + 1) * 100 + f + 1) + "\n";
      EXPECT_NE(text.find(line), std::string::npos) << line;
    }
  }
}

// The third value holds a real line end, which must come out as a backslash and an n, or the
// sample would break into two lines.
TEST(MetricsText, LabelValuesEscapeBackslashQuoteAndLineEnd) {
  const std::pair<std::string, std::string> cases[] = {
      {"REQUESTED D:\\", "REQUESTED D:\\\\"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"two\nlines", "two\\nlines"},
      {"plain", "plain"},
  };
  for (const auto& [value, written] : cases) {
    char buffer[64];
    BoundedText text = StartBoundedText(buffer, sizeof buffer);
    AppendMetricsLabelValue(text, value);
    EXPECT_EQ(BoundedTextView(text), written);
  }
}

// INT64_MIN is the widest value, 19 digits and a sign. With it in all figures and the periods
// given, the text comes as near to the computed capacity as the figures can bring it.
TEST(MetricsText, TheWidestFiguresFit) {
  RunStatisticsRecord figures;
  figures.linesScanned = INT64_MIN;
  for (int k = 1; k <= kKeywordCount; ++k) figures.counters[k] = INT64_MIN;
  figures.cdRomTotal = INT64_MIN;
  figures.doorTotal = INT64_MIN;
  MetricsPeriods periods;
  for (PeriodFigures& period : periods.periods) {
    period = {INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN};
  }
  std::string_view text = WriteMetricsText(figures, INT64_MIN, &periods);
  EXPECT_FALSE(text.empty());
  // This is the last sample written, so finding it with its line end shows that the text was not
  // cut.
  EXPECT_NE(text.find("vantor_period_door_uses{period=\"all_time\"} -9223372036854775808\n"),
            std::string_view::npos);
}

}  // namespace
}  // namespace vantor
