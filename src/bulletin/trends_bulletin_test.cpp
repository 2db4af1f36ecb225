// The trends bulletin's screen: one 80×25 screen whatever its figures,
// its plain form its colour form without the escapes, wide figures taking
// the room of their rows, and the bars scaled to the largest shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp437_literal.h"
#include "bulletin/bulletins.h"
#include "bulletin/run_history.h"
#include "bulletin_world.h"
#include "log/statistics.h"

namespace vantor::test {
namespace {

class TrendsBulletin : public BulletinWorld {
 protected:
  void SetUp() override {
    BulletinWorld::SetUp();
    CommandLine = CommandWords{};
    AppendCommandWords(CommandLine, "--history=history.jsonl");
    RunSettings.bulletinNames[BulletinKind::Trends].Assign("TRENDS");
    RunDate = {2027, 3, 10};
  }

  // The history of `calls` on consecutive days up to the run's date, the
  // run's own figures the last, entered as the run enters them.
  void Write(const std::vector<std::int64_t>& calls) {
    History& history = RunHistory.history;
    history.count = 0;
    std::int64_t total = 0;
    LocalDate date{2027, 3, 11 - static_cast<int>(calls.size())};
    for (std::int64_t day : calls) {
      total += day;
      HistoryRecord& record = history.records[history.count++];
      record = HistoryRecord{};
      record.date = date;
      record.figures.counts[NumberOf(Event::Caller)] = total;
      record.figures.lines = total;
      record.localLogonsCounted = true;
      ++date.day;
    }
    --history.count;
    NoteRunHistoryDays();
    RunStatistics = RunStatisticsRecord{};
    RunStatistics.CountOf(Event::Caller) = total;
    RunStatistics.linesScanned = total;
    EnterRunInHistory();
    WriteAndPutInPlace(WriteTrendsBulletin);
  }
};

TEST_F(TrendsBulletin, IsOneScreenOf79ColumnsWhateverItsFigures) {
  for (std::int64_t calls : {std::int64_t{0}, std::int64_t{7}, std::int64_t{123456789012}}) {
    SCOPED_TRACE(calls);
    Write(std::vector<std::int64_t>(10, calls));
    std::vector<std::string> plain = RowsOf(Read("TRENDS.BBS"));
    std::vector<std::string> colour = RowsOf(Read("TRENDS.CLR"));
    ASSERT_EQ(plain.size(), 24u);
    ASSERT_EQ(colour.size(), 24u);
    EXPECT_EQ(plain[2], std::string("│ VANTOR v2.8              -■ TRENDS INFORMATION ■-"_cp437) +
                            std::string(26, ' ') + std::string(" │"_cp437));
    for (std::size_t row = 1; row + 1 < plain.size(); ++row) {
      EXPECT_EQ(WithoutEscapes(colour[row]), plain[row]) << "row " << row + 1;
      // A figure wider than its four columns takes the blanks of its row,
      // so the frame stays where it stands while the row has them.
      if (calls < 1000000) {
        EXPECT_EQ(plain[row].size(), 79u) << "row " << row + 1;
      }
    }
  }
}

// A bar of `halves` half blocks in its eight columns and the blank after.
std::string Bar(int halves) {
  std::string bar;
  for (int i = 0; i < halves / 2; ++i) bar += Cp437Byte(U'█');
  if (halves % 2 != 0) bar += Cp437Byte(U'▌');
  return bar + std::string(9 - bar.size(), ' ');
}

TEST_F(TrendsBulletin, BarsAreScaledToTheLargestShownAndTheLatestNineDatesShow) {
  // 03-01 begins the record and adds nothing; the nine after it show.
  Write({50, 1, 2, 4, 8, 16, 0, 3, 16, 12});
  std::vector<std::string> rows = RowsOf(Read("TRENDS.BBS"));
  auto cell = [&](int row, int column) { return rows[row - 1].substr(3 + 24 * column, 24); };
  // Oldest first down each column.
  const struct {
    int row, column;
    const char* date;
    int halves;
    const char* calls;
  } kCells[] = {
      {16, 0, "03-02-27", 1, "   1"},  {17, 0, "03-03-27", 2, "   2"},
      {18, 0, "03-04-27", 4, "   4"},  {16, 1, "03-05-27", 8, "   8"},
      {17, 1, "03-06-27", 16, "  16"}, {18, 1, "03-07-27", 0, "   0"},
      {16, 2, "03-08-27", 3, "   3"},  {17, 2, "03-09-27", 16, "  16"},
      {18, 2, "03-10-27", 12, "  12"},
  };
  for (const auto& c : kCells) {
    EXPECT_EQ(cell(c.row, c.column), " " + std::string(c.date) + "  " + Bar(c.halves) + c.calls)
        << c.date;
  }
  // The busiest is the earliest of equals.
  EXPECT_EQ(rows[19 - 1].substr(3, 73),
            " Recorded Since: 03-01-27   Busiest Day: 03-06-27,   16 Calls  * New Log ");
}

}  // namespace
}  // namespace vantor::test
