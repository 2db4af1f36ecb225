/*
 * Lays out the run's figures as metric families, each a HELP line, a TYPE line and then its
 * samples, in one static buffer. The buffer's size is worked out at compile time from the same
 * names, help texts and tables that the writer goes through, so a new row in a table makes room
 * for itself. A change in the layout of a line, however, must be made both in the size functions
 * and in the functions that append. The text returned lies in that buffer, so it has to be used
 * before the next call writes over it.
 */
#include "report/metrics_text.h"

#include "base/number_text.h"
#include "log/keywords.h"

namespace vantor {

namespace {

// One name serves the HELP line, the TYPE line and the samples, which must agree for the lines to
// form one family.
struct Gauge {
  std::string_view name;
  std::string_view help;  // needs no escape: no backslash, no line end
};

constexpr Gauge kLogLinesGauge = {"vantor_log_lines",
                                  "Lines of the callers log that the run read."};
constexpr Gauge kEventLinesGauge = {
    "vantor_event_lines", "Lines of the callers log that hold the event's keyword, by its number."};
// The eight here and the 24 below are part of the wording, not counted from kEventRows, so a
// change to those events means editing them by hand.
constexpr Gauge kCdRomRequestsGauge = {
    "vantor_cd_rom_requests", "CD-ROM requests: the lines of the eight REQUESTED events added up."};
constexpr Gauge kDoorUsesGauge = {"vantor_door_uses",
                                  "Door uses: the lines of the 24 EXECUTED DOOR events added up."};
constexpr Gauge kLastRunGauge = {
    "vantor_last_run_timestamp_seconds",
    "When the run read its date, in seconds since 1970-01-01 00:00 UTC."};

// Ties a family to the PeriodFigures member it shows, so that one loop can write all the period
// families.
struct PeriodGauge {
  Gauge gauge;
  std::int64_t PeriodFigures::*figure;
};

constexpr PeriodGauge kPeriodGauges[] = {
    {{"vantor_period_calls", "Calls (CALLER lines) in the period of the history."},
     &PeriodFigures::calls},
    {{"vantor_period_new_callers", "New callers (NEW USER lines) in the period of the history."},
     &PeriodFigures::newCallers},
    {{"vantor_period_uploads", "Uploads (UPLOADED lines) in the period of the history."},
     &PeriodFigures::uploads},
    {{"vantor_period_downloads", "Downloads (DOWNLOADED lines) in the period of the history."},
     &PeriodFigures::downloads},
    {{"vantor_period_messages",
      "Messages (PUBLIC and NON-PUBLIC lines) in the period of the history."},
     &PeriodFigures::messages},
    {{"vantor_period_door_uses", "Door uses (EXECUTED DOOR lines) in the period of the history."},
     &PeriodFigures::doorUses},
};

constexpr std::string_view kHelp = "# HELP ";
constexpr std::string_view kType = "# TYPE ";
constexpr std::string_view kGaugeType = " gauge\n";
constexpr std::string_view kNumberLabel = "{number=\"";
constexpr std::string_view kEventLabel = "\",event=\"";
constexpr std::string_view kPeriodLabel = "{period=\"";
// Closes the last label's quote and the braces, with the blank that stands before the value.
constexpr std::string_view kLabelsEnd = "\"} ";

// The most bytes a byte of a label value takes: a backslash, a quote or a
// line end is escaped with a backslash.
constexpr std::size_t kMaxLabelBytesPerByte = 2;

// Adds up the pieces of AppendHeader; the two single bytes are the blank after the name and the
// line end after the help. For kLogLinesGauge that is 68 bytes of HELP line and 30 of TYPE line,
// 98 in all.
constexpr std::size_t HeaderSize(const Gauge& gauge) {
  return kHelp.size() + gauge.name.size() + 1 + gauge.help.size() + 1 + kType.size() +
         gauge.name.size() + kGaugeType.size();
}

constexpr std::size_t PlainSampleSize(const Gauge& gauge) {
  return HeaderSize(gauge) + gauge.name.size() + 1 + kMaxDecimalLength + 1;
}

// The longest text: every figure at its widest, every period written.
constexpr std::size_t MetricsBound() {
  std::size_t size = PlainSampleSize(kLogLinesGauge) + PlainSampleSize(kCdRomRequestsGauge) +
                     PlainSampleSize(kDoorUsesGauge) + PlainSampleSize(kLastRunGauge) +
                     HeaderSize(kEventLinesGauge);
  for (const EventRow& row : kEventRows) {
    size += kEventLinesGauge.name.size() + kNumberLabel.size() + 2 + kEventLabel.size() +
            row.keyword.size() * kMaxLabelBytesPerByte + kLabelsEnd.size() + kMaxDecimalLength + 1;
  }
  // Each period is given the room of the longest name, the 8 bytes of all_time, so shorter names
  // leave some bytes unused.
  std::size_t longestPeriod = 0;
  for (std::string_view name : kPeriodNames) {
    if (name.size() > longestPeriod) longestPeriod = name.size();
  }
  for (const PeriodGauge& period : kPeriodGauges) {
    size += HeaderSize(period.gauge) +
            kMetricsPeriods * (period.gauge.name.size() + kPeriodLabel.size() + longestPeriod +
                               kLabelsEnd.size() + kMaxDecimalLength + 1);
  }
  return size;
}

constexpr std::size_t kMetricsCapacity = MetricsBound();

// The metrics of the run, written once at its end.
char metricsText[kMetricsCapacity];

void AppendHeader(BoundedText& text, const Gauge& gauge) {
  Append(text, kHelp);
  Append(text, gauge.name);
  Append(text, " ");
  Append(text, gauge.help);
  Append(text, "\n");
  Append(text, kType);
  Append(text, gauge.name);
  Append(text, kGaugeType);
}

// Ends a sample. The blank before the value is the caller's to write, alone or as the end of
// kLabelsEnd.
void AppendValue(BoundedText& text, std::int64_t value) {
  AppendDecimal(text, value);
  Append(text, "\n");
}

void AppendPlainGauge(BoundedText& text, const Gauge& gauge, std::int64_t value) {
  AppendHeader(text, gauge);
  Append(text, gauge.name);
  Append(text, " ");
  AppendValue(text, value);
}

}  // namespace

void AppendMetricsLabelValue(BoundedText& text, std::string_view value) {
  for (char c : value) {
    if (c == '\\') {
      Append(text, "\\\\");
    } else if (c == '"') {
      Append(text, "\\\"");
    } else if (c == '\n') {
      Append(text, "\\n");
    } else {
      Append(text, std::string_view(&c, 1));
    }
  }
}

std::string_view WriteMetricsText(const RunStatisticsRecord& statistics, std::int64_t runTime,
                                  const MetricsPeriods* periods) {
  BoundedText text = StartBoundedText(metricsText, kMetricsCapacity);
  AppendPlainGauge(text, kLogLinesGauge, statistics.linesScanned);
  AppendHeader(text, kEventLinesGauge);
  // An event without lines still gets its sample, with the value 0, so the set of series is the
  // same from run to run.
  for (const EventRow& row : kEventRows) {
    Append(text, kEventLinesGauge.name);
    Append(text, kNumberLabel);
    AppendDecimal(text, NumberOf(row.event));
    Append(text, kEventLabel);
    AppendMetricsLabelValue(text, row.keyword);
    Append(text, kLabelsEnd);
    AppendValue(text, statistics.CountOf(row.event));
  }
  AppendPlainGauge(text, kCdRomRequestsGauge, statistics.cdRomTotal);
  AppendPlainGauge(text, kDoorUsesGauge, statistics.doorTotal);
  AppendPlainGauge(text, kLastRunGauge, runTime);
  // Without periods their headers are left out too, so missing history does not look like figures
  // of zero.
  if (periods != nullptr) {
    // The figure is the outer loop because the format wants the lines of a family in one block;
    // with the period outside, each family would be split into five.
    for (const PeriodGauge& gauge : kPeriodGauges) {
      AppendHeader(text, gauge.gauge);
      for (int period = 0; period < kMetricsPeriods; ++period) {
        Append(text, gauge.gauge.name);
        Append(text, kPeriodLabel);
        Append(text, kPeriodNames[period]);
        Append(text, kLabelsEnd);
        AppendValue(text, periods->periods[period].*gauge.figure);
      }
    }
  }
  return BoundedTextView(text);
}

}  // namespace vantor
