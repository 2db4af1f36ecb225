#include "history/history_recording.h"

#include <gtest/gtest.h>

#include "history_fixtures.h"

namespace vantor {
namespace {

using test::HistoryText;
using test::LineOf;
using test::NewHistory;
using test::NextDay;
using test::RecordOn;

TEST(HistoryRecording, ARunIsAppendedAfterEarlierDatesAndReplacesItsOwnDate) {
  auto history = NewHistory();
  EXPECT_EQ(RecordRun(*history, RecordOn({2027, 1, 1}, 5)), RecordOutcome::kAppended);
  EXPECT_EQ(RecordRun(*history, RecordOn({2027, 1, 3}, 9)), RecordOutcome::kAppended);
  EXPECT_EQ(RecordRun(*history, RecordOn({2027, 1, 3}, 12)), RecordOutcome::kReplaced);
  ASSERT_EQ(history->count, 2u);
  EXPECT_EQ(history->records[0], RecordOn({2027, 1, 1}, 5));
  EXPECT_EQ(history->records[1], RecordOn({2027, 1, 3}, 12));
}

TEST(HistoryRecording, ARunBeforeTheLatestDateOrNotRecordableChangesNothing) {
  auto history = NewHistory();
  RecordRun(*history, RecordOn({2027, 1, 1}, 5));
  RecordRun(*history, RecordOn({2027, 1, 3}, 9));
  std::string before = HistoryText(*history);

  EXPECT_EQ(RecordRun(*history, RecordOn({2027, 1, 2}, 7)), RecordOutcome::kBeforeLastDate);
  EXPECT_EQ(RecordRun(*history, RecordOn({2026, 12, 31}, 7)), RecordOutcome::kBeforeLastDate);
  HistoryRecord negative = RecordOn({2027, 1, 4}, 7);
  negative.figures.counts[40] = -1;
  EXPECT_EQ(RecordRun(*history, negative), RecordOutcome::kNotRecordable);
  EXPECT_EQ(RecordRun(*history, RecordOn({2027, 2, 29}, 7)), RecordOutcome::kNotRecordable);
  EXPECT_EQ(RecordRun(*history, RecordOn({10000, 1, 1}, 7)), RecordOutcome::kNotRecordable);
  EXPECT_EQ(HistoryText(*history), before);
}

// The file read, the same run recorded again and the file written: the
// bytes are those read.
TEST(HistoryRecording, RecordingTheSameRunAgainLeavesTheFileByteForByte) {
  auto history = NewHistory();
  RecordRun(*history, RecordOn({2027, 1, 1}, 5));
  HistoryRecord run = RecordOn({2027, 1, 2}, 8, 250, 3);
  run.localLogonsCounted = false;
  RecordRun(*history, run);
  std::string file = HistoryText(*history);

  auto again = NewHistory();
  ASSERT_EQ(ReadHistoryBytes(*again, file).line, 0);
  EXPECT_EQ(RecordRun(*again, run), RecordOutcome::kReplaced);
  EXPECT_EQ(HistoryText(*again), file);
}

TEST(HistoryRecording, TheOldestDateIsDroppedBeyondTheDatesKept) {
  auto history = NewHistory();
  std::int64_t day0 = DayNumber({2027, 1, 1});
  LocalDate date{2027, 1, 1};
  for (std::size_t i = 0; i < kHistoryDatesKept + 2; ++i) {
    ASSERT_EQ(RecordRun(*history, RecordOn(date, static_cast<std::int64_t>(i))),
              RecordOutcome::kAppended);
    date = NextDay(date);
  }
  ASSERT_EQ(history->count, kHistoryDatesKept);
  EXPECT_EQ(DayNumber(history->records[0].date), day0 + 2);
  EXPECT_EQ(history->records[0].figures.counts[NumberOf(Event::Caller)], 2);
  EXPECT_EQ(history->records[kHistoryDatesKept - 1].figures.counts[NumberOf(Event::Caller)],
            static_cast<std::int64_t>(kHistoryDatesKept + 1));
}

// The file of a history after a run's record is entered is the bytes of
// the file read that stay, and the latest record's line after them.
TEST(HistoryRecording, TheFileAfterARunIsTheBytesThatStayAndTheLatestLine) {
  struct Case {
    const char* name;
    std::size_t dates;  // in the file read, a day apart from 2027-01-01
    int daysOn;         // the run's date, days after the latest (0: the latest)
    RecordOutcome outcome;
  };
  const Case kCases[] = {
      {"the first date", 0, 1, RecordOutcome::kAppended},
      {"a date after two", 2, 3, RecordOutcome::kAppended},
      {"the latest of two replaced", 2, 0, RecordOutcome::kReplaced},
      {"the only date replaced", 1, 0, RecordOutcome::kReplaced},
      {"a date after the dates kept, the oldest dropped", kHistoryDatesKept, 1,
       RecordOutcome::kAppended},
      {"the latest of the dates kept replaced", kHistoryDatesKept, 0, RecordOutcome::kReplaced},
  };
  for (const Case& c : kCases) {
    auto history = NewHistory();
    LocalDate date{2027, 1, 1};
    for (std::size_t i = 0; i < c.dates; ++i) {
      RecordRun(*history, RecordOn(date, static_cast<std::int64_t>(i) + 10));
      if (i + 1 < c.dates) date = NextDay(date);
    }
    std::string file = HistoryText(*history);
    for (int i = 0; i < c.daysOn; ++i) date = NextDay(date);
    ASSERT_EQ(RecordRun(*history, RecordOn(date, 7, 300, 2)), c.outcome) << c.name;
    std::string_view unchanged = UnchangedFileBytes(file, c.dates, c.outcome);
    EXPECT_EQ(std::string(unchanged) + LineOf(history->records[history->count - 1]),
              HistoryText(*history))
        << c.name;
  }
}

}  // namespace
}  // namespace vantor
