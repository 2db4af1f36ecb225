// The history file read for its latest dates, as a run reads it: the input
// is a block size byte, a byte for the run's date (days on from the file's
// latest date, -128 to 127), then the file. Read in blocks of that size for
// a run on that date, it must refuse the file as the reading of the whole
// history does, and, when it takes it, keep every date's day as the whole
// history gives it and the latest dates the periods take; with a run's
// record entered, the periods, the days and the file to write must be the
// whole history's.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "history/calendar.h"
#include "history/history_file.h"
#include "history/history_recording.h"
#include "history/history_trends.h"
#include "history_fuzz_checks.h"

namespace {

using vantor::fuzz::SameFault;
using vantor::fuzz::Written;

vantor::History whole;
vantor::History latest;
vantor::HistoryDays days;
vantor::HistoryDays wholeDays;

bool SameDay(const vantor::RecordedDay& a, const vantor::RecordedDay& b) {
  return vantor::CompareDates(a.date, b.date) == 0 && a.calls == b.calls && a.restart == b.restart;
}

bool SameTrend(const vantor::TrendFigures& a, const vantor::TrendFigures& b) {
  return a.calls == b.calls && a.newCallers == b.newCallers && a.uploads == b.uploads &&
         a.downloads == b.downloads && a.messages == b.messages && a.doorUses == b.doorUses;
}

// The date `days` on from `date`, held to the calendar's years.
vantor::LocalDate DaysOn(vantor::LocalDate date, int on) {
  std::int64_t day = vantor::DayNumber(date) + on;
  vantor::LocalDate result{date.year - 1, 1, 1};
  if (result.year < vantor::kFirstHistoryYear) result = {vantor::kFirstHistoryYear, 1, 1};
  while (vantor::DayNumber(result) < day && result.year <= vantor::kLastHistoryYear) {
    result.day += 1;
    if (result.day > vantor::DaysInMonth(result.year, result.month)) {
      result.day = 1;
      if (++result.month > 12) {
        result.month = 1;
        ++result.year;
      }
    }
  }
  return vantor::IsCalendarDate(result) ? result : date;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t blockSize = data[0] % 128 + 1;
  int on = static_cast<int>(data[1]) - 128;
  std::string_view file(reinterpret_cast<const char*>(data + 2), size - 2);

  vantor::HistoryFileFault fault = vantor::ReadHistoryBytes(whole, file);
  vantor::LocalDate runDate = whole.count == 0 ? vantor::LocalDate{2027, 1, 1}
                                               : DaysOn(whole.records[whole.count - 1].date, on);

  vantor::HistoryReading reading;
  vantor::StartLatestHistoryReading(reading, latest, days, vantor::EarliestPeriodDay(runDate));
  for (std::size_t at = 0; at < file.size(); at += blockSize) {
    vantor::FeedHistoryBytes(reading, latest, file.substr(at, blockSize));
  }
  FUZZ_CHECK(SameFault(vantor::FinishHistoryReading(reading, latest), fault));
  if (fault.line != 0) {
    FUZZ_CHECK(latest.count == 0 && days.count == 0);
    return 0;
  }

  // The latest dates are the last of the whole history's, every one from
  // the earliest day the periods take and the one before, at least two.
  FUZZ_CHECK(latest.count <= whole.count);
  FUZZ_CHECK(latest.count >= (whole.count < 2 ? whole.count : 2));
  std::size_t skipped = whole.count - latest.count;
  for (std::size_t i = 0; i < latest.count; ++i) {
    FUZZ_CHECK(latest.records[i] == whole.records[skipped + i]);
  }
  std::int64_t earliest = vantor::EarliestPeriodDay(runDate);
  if (skipped != 0) {
    FUZZ_CHECK(vantor::DayNumber(latest.records[0].date) < earliest);
    if (latest.count > 2) FUZZ_CHECK(vantor::DayNumber(latest.records[1].date) >= earliest);
  }
  vantor::DaysOf(whole, wholeDays);
  FUZZ_CHECK(days.count == wholeDays.count);
  for (std::size_t i = 0; i < days.count; ++i) FUZZ_CHECK(SameDay(days.days[i], wholeDays.days[i]));

  vantor::HistoryRecord run =
      whole.count == 0 ? vantor::HistoryRecord{} : whole.records[whole.count - 1];
  run.date = runDate;
  run.figures.counts[12] = data[1];
  vantor::RecordOutcome outcome = vantor::RecordRun(whole, run);
  FUZZ_CHECK(vantor::RecordRun(latest, run) == outcome);
  vantor::RecordRunDay(days, latest, outcome);
  vantor::DaysOf(whole, wholeDays);
  FUZZ_CHECK(days.count == wholeDays.count);
  for (std::size_t i = 0; i < days.count; ++i) FUZZ_CHECK(SameDay(days.days[i], wholeDays.days[i]));
  vantor::HistoryPeriods want = vantor::PeriodsOf(whole, runDate, run.figures);
  vantor::HistoryPeriods got = vantor::PeriodsOf(latest, runDate, run.figures);
  for (int p = 0; p < vantor::kHistoryPeriodCount; ++p) {
    FUZZ_CHECK(SameTrend(got.figures[p], want.figures[p]));
  }
  if (outcome == vantor::RecordOutcome::kAppended || outcome == vantor::RecordOutcome::kReplaced) {
    char line[vantor::kHistoryLineCapacity];
    vantor::FileRange unchanged = vantor::UnchangedFileRange(reading, outcome);
    std::string after(file.substr(static_cast<std::size_t>(unchanged.offset),
                                  static_cast<std::size_t>(unchanged.length)));
    after.append(line, vantor::WriteHistoryLine(latest.records[latest.count - 1], line));
    FUZZ_CHECK(after == Written(whole, vantor::kHistoryLineCapacity * 3));
  }
  return 0;
}
