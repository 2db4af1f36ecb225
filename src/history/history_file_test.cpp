#include "history/history_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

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
  const std::string tooLong = std::string(kHistoryLineCapacity, ' ') + "\n";
  struct Case {
    const char* name;
    std::string file;
    std::string words;
  };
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

  std::string lastLine = file.substr(file.rfind('\n', file.size() - 2) + 1);
  EXPECT_EQ(Words(ReadHistoryBytes(*history, file + lastLine)),
            "line " + std::to_string(kLines + 1) + ": the date is not after line " +
                std::to_string(kLines) + "'s");
}

}  // namespace
}  // namespace vantor
