/*
 * Checks each outcome of RecordRun together with what it leaves in the history. Single records are
 * compared directly, while "nothing changed" and "the same bytes" are checked on the whole
 * history's text from HistoryText.
 */
#include "history/history_recording.h"

#include <gtest/gtest.h>

#include "history_fixtures.h"

namespace vantor {
namespace {

using test::HistoryText;
using test::NewHistory;
using test::NextDay;
using test::RecordOn;

TEST(HistoryRecording, ARunIsAppendedAfterEarlierDatesAndReplacesItsOwnDate) {
  auto history = NewHistory();
  EXPECT_EQ(RecordRun(*history, RecordOn({2027, 1, 1}, 5)), RecordOutcome::kAppended);
  EXPECT_EQ(RecordRun(*history, RecordOn({2027, 1, 3}, 9)), RecordOutcome::kAppended);
  EXPECT_EQ(RecordRun(*history, RecordOn({2027, 1, 3}, 12)), RecordOutcome::kReplaced);
  // Three runs leave two records: the second run of January 3 took the place of the first, 12 for
  // 9.
  ASSERT_EQ(history->count, 2u);
  EXPECT_EQ(history->records[0], RecordOn({2027, 1, 1}, 5));
  EXPECT_EQ(history->records[1], RecordOn({2027, 1, 3}, 12));
}

TEST(HistoryRecording, ARunBeforeTheLatestDateOrNotRecordableChangesNothing) {
  auto history = NewHistory();
  RecordRun(*history, RecordOn({2027, 1, 1}, 5));
  RecordRun(*history, RecordOn({2027, 1, 3}, 9));
  std::string before = HistoryText(*history);

  // January 2 lies between the two recorded dates and is still refused: a gap is not filled in
  // later.
  EXPECT_EQ(RecordRun(*history, RecordOn({2027, 1, 2}, 7)), RecordOutcome::kBeforeLastDate);
  EXPECT_EQ(RecordRun(*history, RecordOn({2026, 12, 31}, 7)), RecordOutcome::kBeforeLastDate);
  // January 4 is after the latest date and would be appended, so the -1 alone causes the refusal.
  HistoryRecord negative = RecordOn({2027, 1, 4}, 7);
  negative.figures.counts[40] = -1;
  EXPECT_EQ(RecordRun(*history, negative), RecordOutcome::kNotRecordable);
  // 2027 has no February 29. The validity check comes before the date comparison, so the outcome
  // is kNotRecordable.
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
  // Two dates more than fit, with i from 0 to 3,661. The last two runs each push out the oldest
  // record, so i = 2 comes first and i = 3,661 last.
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

}  // namespace
}  // namespace vantor
