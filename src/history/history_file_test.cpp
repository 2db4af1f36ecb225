/*
 * Checks the reading and writing of history files by making file text line by line with LineOf,
 * feeding it through the reader whole or in pieces, and comparing the result with the text or with
 * a second reading. Faults are compared through their full wording, so line numbers and messages
 * are both pinned. The last test runs the short reading for the latest dates beside the whole
 * reading, enters the same run into both, and expects equal results. The generated files are fixed
 * by their line count, so a failure repeats exactly.
 */
#include "history/history_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_recording.h"
#include "history/history_trends.h"
#include "history_fixtures.h"

namespace vantor {
namespace {

using test::HistoryText;
using test::LineOf;
using test::NewHistory;
using test::NextDay;
using test::RecordOn;

// `count` lines, a day apart from 2027-01-01, the calls of each its number.
std::string DailyLines(int count) {
  std::string text;
  LocalDate date{2027, 1, 1};
  for (int i = 1; i <= count; ++i) {
    text += LineOf(RecordOn(date, i));
    date = NextDay(date);
  }
  return text;
}

// The text is copied into a string because the described fault is a temporary that ends with this
// statement.
std::string Words(const HistoryFileFault& fault) {
  return std::string(DescribeHistoryFileFault(fault).View());
}

TEST(HistoryFile, AFileReadInBlocksOfAnySizeIsTheHistoryItWasWrittenFrom) {
  std::string file = DailyLines(3);
  auto whole = NewHistory();
  ASSERT_EQ(ReadHistoryBytes(*whole, file).line, 0);
  ASSERT_EQ(whole->count, 3u);
  EXPECT_EQ(whole->records[2], RecordOn({2027, 1, 3}, 3));
  EXPECT_EQ(HistoryText(*whole), file);
  EXPECT_EQ(HistoryText(*whole, kHistoryLineCapacity), file);

  auto blocks = NewHistory();
  // A line holds 84 counts, so it is longer than 64 bytes and every size here splits each line
  // over several feeds. The same history is used for every size, so each start must also empty
  // what the size before left.
  for (std::size_t size = 1; size <= 64; ++size) {
    HistoryReading reading;
    StartHistoryReading(reading, *blocks);
    for (std::size_t at = 0; at < file.size(); at += size) {
      FeedHistoryBytes(reading, *blocks, std::string_view(file).substr(at, size));
    }
    ASSERT_EQ(FinishHistoryReading(reading, *blocks).line, 0) << size;
    EXPECT_EQ(HistoryText(*blocks), file) << size;
  }
}

TEST(HistoryFile, AnEmptyFileIsAnEmptyHistory) {
  auto history = NewHistory();
  // A stale count, so that an empty file must clear the history and not merely add nothing to it.
  history->count = 5;
  EXPECT_EQ(ReadHistoryBytes(*history, "").line, 0);
  EXPECT_EQ(history->count, 0u);
  EXPECT_EQ(HistoryText(*history), "");
}

TEST(HistoryFile, TheFirstBadLineIsToldByItsNumberAndLeavesNoHistory) {
  const std::string two = DailyLines(2);
  const std::string first = LineOf(RecordOn({2027, 1, 1}, 1));
  const std::string second = LineOf(RecordOn({2027, 1, 2}, 2));
  const std::string earlier = LineOf(RecordOn({2026, 12, 31}, 2));
  // One byte more than the kHistoryLineCapacity - 1 that the message allows.
  const std::string tooLong = std::string(kHistoryLineCapacity, ' ') + "\n";
  struct Case {
    const char* name;
    std::string file;
    std::string words;
  };
  // The wording shows which check answers first: the blanks of the too long line are told as its
  // length, not as a break of the form. "x" fails where the opening brace should stand, so its
  // fault is at byte 1.
  const Case kCases[] = {
      {"a date repeated", two + second, "line 3: the date is not after line 2's"},
      {"a date before the line before's", first + earlier,
       "line 2: the date is not after line 1's"},
      {"an empty line between", first + "\n" + second, "line 2: the line is empty"},
      {"an empty first line", "\n", "line 1: the line is empty"},
      {"the file ends inside a line", two + second.substr(0, 20),
       "line 3: the line has no LF at its end"},
      {"a line longer than any of the form", two + tooLong,
       "line 3: the line is longer than any history line (" +
           std::to_string(kHistoryLineCapacity - 1) + " bytes)"},
      {"a bad line before good ones", "x\n" + two,
       "line 1: " +
           std::string(DescribeHistoryFault({HistoryFault::kNotTheForm, {}, 0, 1}, 1).View())},
      {"CR LF line ends", first.substr(0, first.size() - 1) + "\r\n",
       "line 1: the line ends with CR LF, not LF alone"},
  };
  for (const Case& c : kCases) {
    auto history = NewHistory();
    HistoryFileFault fault = ReadHistoryBytes(*history, c.file);
    EXPECT_EQ(Words(fault), c.words) << c.name;
    EXPECT_EQ(history->count, 0u) << c.name;
  }
}

TEST(HistoryFile, AnEmptyLastLineIsAllowedAndNoOther) {
  auto history = NewHistory();
  std::string file = DailyLines(2);
  EXPECT_EQ(ReadHistoryBytes(*history, file).line, 0);
  EXPECT_EQ(ReadHistoryBytes(*history, file + "\n").line, 3);
}

// A file longer than the history keeps is checked to its end: its latest
// 3,660 dates are kept, and a bad line past them is still found.
TEST(HistoryFile, ALongerFileIsCheckedWholeAndItsLatestDatesKept) {
  constexpr int kLines = static_cast<int>(kHistoryDatesKept) + 45;
  std::string file = DailyLines(kLines);
  auto history = NewHistory();
  ASSERT_EQ(ReadHistoryBytes(*history, file).line, 0);
  ASSERT_EQ(history->count, kHistoryDatesKept);
  EXPECT_EQ(history->records[0].figures.counts[NumberOf(Event::Caller)], 46);
  EXPECT_EQ(history->records[kHistoryDatesKept - 1].figures.counts[NumberOf(Event::Caller)],
            kLines);
  std::size_t dropped = 0;
  for (int i = 0; i < 45; ++i) dropped = file.find('\n', dropped) + 1;
  EXPECT_EQ(HistoryText(*history), file.substr(dropped));

  // The search starts before the file's final LF, so it finds the LF that ends the line before the
  // last.
  std::string lastLine = file.substr(file.rfind('\n', file.size() - 2) + 1);
  EXPECT_EQ(Words(ReadHistoryBytes(*history, file + lastLine)),
            "line " + std::to_string(kLines + 1) + ": the date is not after line " +
                std::to_string(kLines) + "'s");
}

// The file of `count` dates, mostly a day apart, now and then two, to
// 2027-06-30; the log begun again every 50th date.
std::string DatesTo2027(std::size_t count) {
  // Filled from the latest date back: 06-30, 06-29, 06-28, 06-27, then 06-25, as i = 3 steps two
  // days.
  std::vector<LocalDate> dates;
  LocalDate date{2027, 6, 30};
  for (std::size_t i = 0; i < count; ++i) {
    dates.push_back(date);
    std::int64_t day = DayNumber(date) - (i % 7 == 3 ? 2 : 1);
    // Turns the day number back into a date: whole years up from 1970, then single days. It holds
    // only for days from 1970 on.
    date = LocalDate{1970, 1, 1};
    while (DayNumber(LocalDate{date.year + 1, 1, 1}) <= day) ++date.year;
    while (DayNumber(date) < day) date = NextDay(date);
  }
  std::string file;
  std::int64_t calls = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Calls run up from the restart and then fall: 235 at i = 49, 1 at i = 50. Where i is a
    // multiple of 11 but not of 50, the date adds no calls.
    calls =
        i % 50 == 0 ? static_cast<std::int64_t>(i % 7) : calls + static_cast<std::int64_t>(i % 11);
    // The dates stand latest first, so they are taken from the back to give the file its rising
    // order.
    HistoryRecord record = RecordOn(dates[count - 1 - i], calls, 10 * calls, calls / 3);
    record.figures.counts[NumberOf(Event::Public)] = calls / 2;
    file += LineOf(record);
  }
  return file;
}

bool SameTrends(const TrendFigures& a, const TrendFigures& b) {
  return a.calls == b.calls && a.newCallers == b.newCallers && a.uploads == b.uploads &&
         a.downloads == b.downloads && a.messages == b.messages && a.doorUses == b.doorUses;
}

bool SameDay(const RecordedDay& a, const RecordedDay& b) {
  return CompareDates(a.date, b.date) == 0 && a.calls == b.calls && a.restart == b.restart;
}

// A file read for its latest dates, a run entered, gives the periods, the
// latest days, the busiest date, the first date and the file to write of
// the whole history: on histories short and long, a run on the day after
// the latest, on it, weeks and years after it, and before it.
TEST(HistoryFile, TheLatestDatesReadGiveWhatTheWholeHistoryGives) {
  // The last two lengths matter for appending: a full history must give up its oldest date, and a
  // longer file has already dropped 40 before the run is entered.
  const std::size_t kLengths[] = {0, 1, 2, 9, 400, kHistoryDatesKept, kHistoryDatesKept + 40};
  const int kDaysOn[] = {1, 0, 20, 800, -3, -1500};
  for (std::size_t length : kLengths) {
    const std::string file = DatesTo2027(length);
    for (int daysOn : kDaysOn) {
      SCOPED_TRACE(testing::Message() << length << " dates, the run " << daysOn << " days on");
      LocalDate runDate{2027, 6, 30};
      // For an earlier day the date first falls back to a January 1 not after it, then walks
      // forward: -1500 goes to 2023-01-01, then on to 2023-05-22.
      std::int64_t runDay = DayNumber(runDate) + daysOn;
      while (DayNumber(runDate) > runDay) runDate = LocalDate{runDate.year - 1, 1, 1};
      while (DayNumber(runDate) < runDay) runDate = NextDay(runDate);
      HistoryRecord run = RecordOn(runDate, 100000, 1, 50);

      auto whole = NewHistory();
      ASSERT_EQ(ReadHistoryBytes(*whole, file).line, 0);
      auto latest = NewHistory();
      auto days = std::make_unique<HistoryDays>();
      HistoryReading reading;
      // The days to keep are reckoned from the run's date, not the file's latest, so a run far
      // back keeps more records.
      StartLatestHistoryReading(reading, *latest, *days, EarliestPeriodDay(runDate));
      for (std::size_t at = 0; at < file.size(); at += 4093) {
        FeedHistoryBytes(reading, *latest, std::string_view(file).substr(at, 4093));
      }
      ASSERT_EQ(FinishHistoryReading(reading, *latest).line, 0);
      EXPECT_LE(latest->count, whole->count);

      RecordOutcome outcome = RecordRun(*whole, run);
      ASSERT_EQ(RecordRun(*latest, run), outcome);
      // Comes after RecordRun on `latest`, since it takes the history with the run already entered
      // and the outcome of that entry.
      RecordRunDay(*days, *latest, outcome);

      HistoryPeriods want = PeriodsOf(*whole, runDate, run.figures);
      HistoryPeriods got = PeriodsOf(*latest, runDate, run.figures);
      for (int period = 0; period < kHistoryPeriodCount; ++period) {
        EXPECT_TRUE(SameTrends(got.figures[period], want.figures[period])) << period;
      }
      auto wantDays = std::make_unique<HistoryDays>();
      DaysOf(*whole, *wantDays);
      // Must hold before the loop, which indexes both lists by one count.
      ASSERT_EQ(days->count, wantDays->count);
      for (std::size_t i = 0; i < days->count; ++i) {
        ASSERT_TRUE(SameDay(days->days[i], wantDays->days[i])) << i;
      }
      BusiestDay wantBusiest = BusiestDate(*whole);
      BusiestDay gotBusiest = BusiestDate(*days);
      EXPECT_EQ(gotBusiest.found, wantBusiest.found);
      EXPECT_TRUE(SameDay(gotBusiest.day, wantBusiest.day));
      if (outcome == RecordOutcome::kAppended || outcome == RecordOutcome::kReplaced) {
        FileRange unchanged = UnchangedFileRange(reading, outcome);
        EXPECT_EQ(file.substr(static_cast<std::size_t>(unchanged.offset),
                              static_cast<std::size_t>(unchanged.length)) +
                      LineOf(latest->records[latest->count - 1]),
                  HistoryText(*whole));
      }
    }
  }
}

}  // namespace
}  // namespace vantor
