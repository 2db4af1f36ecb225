// The trends bulletin: the figures of today, this week, this month, this
// year and all time, the calls of the latest recorded dates as bars, where
// the record begins and its busiest date. Its rows are made from the
// history once the run's record is entered (MakeTrendsRows), into the
// process-wide rows below, which both forms are written from.
#include <cstring>

#include "base/cp437_literal.h"
#include "bulletin/bulletin_writers.h"
#include "bulletin/frame_rows.h"
#include "bulletin/run_history.h"
#include "history/history_trends.h"
#include "log/statistics.h"
#include "settings/date_stamp.h"

namespace vantor {

namespace {

// The bars stand three to a row, on three rows: the latest nine dates.
constexpr std::size_t kBarColumns = 3;
constexpr std::size_t kBarRows = 3;
constexpr std::size_t kDaysShown = kBarColumns * kBarRows;
// A bar is eight blocks at most, each shown whole or half.
constexpr std::size_t kBarBlocks = 8;
constexpr std::int64_t kBarHalves = 2 * kBarBlocks;

constexpr char kFullBlock = Cp437Byte(U'█');
constexpr char kHalfBlock = Cp437Byte(U'▌');

constexpr std::size_t kTrendColumns = 6;
constexpr std::size_t kBodyRows = 2 + kHistoryPeriodCount + 1 + kBarRows + 2;

// Whatever the rows show, kept for the run; the rows' pieces point here.
struct TrendsRowsRecord {
  std::int64_t periods[kHistoryPeriodCount][kTrendColumns] = {};
  char days[kDaysShown][11] = {};  // " MM-DD-YY* ": the mark on a restart
  char bars[kDaysShown][kBarBlocks + 1] = {};
  std::int64_t calls[kDaysShown] = {};
  char since[8] = {};
  char busiest[8] = {};
  std::int64_t busiestCalls = 0;
  BulletinRow rows[kBodyRows];
};
TrendsRowsRecord trendsRows;

// The labels of the periods, in HistoryPeriod's order, ten columns each.
constexpr std::string_view kPeriodLabels[kHistoryPeriodCount] = {
    " Today     ", " This Week ", " This Month", " This Year ", " All Time  "};

// The blanks before each figure of a period's row: each figure's last
// column under the last letter of its heading.
constexpr std::string_view kFigureLeads[kTrendColumns] = {Blanks<3>(), Blanks<9>(), Blanks<5>(),
                                                          Blanks<7>(), Blanks<6>(), Blanks<7>()};

void Add(BulletinRow& row, Piece piece) {
  if (row.count < BulletinRow::kMaxPieces) row.pieces[row.count++] = piece;
}

// The first pieces of a row inside the box, and its last.
void Open(BulletinRow& row) {
  Add(row, Text("│ "_cp437));
  Add(row, Colour(BoxColour));
  Add(row, Text("│"_cp437));
}
void Close(BulletinRow& row) {
  Add(row, Colour(BoxColour));
  Add(row, Text("│"_cp437));
  Add(row, Colour(FrameColour));
  Add(row, Text(" │"_cp437));
}

// The headings of the periods' figures.
constexpr BulletinRow kHeadingRow = {
    Text("│ "_cp437),
    Colour(BoxColour),
    Text("│"_cp437),
    Colour(CaptionColour),
    Text(" Period      Calls  New Callers  Uploads  Downloads  Messages  Door Uses "),
    Colour(BoxColour),
    Text("│"_cp437),
    Colour(FrameColour),
    Text(" │"_cp437)};
static_assert(RowColumns(kHeadingRow) == kBulletinColumns);

BulletinRow PeriodRow(int period) {
  std::int64_t* figures = trendsRows.periods[period];
  BulletinRow row;
  Open(row);
  Add(row, Colour(LabelColour));
  Add(row, Text(kPeriodLabels[period]));
  Add(row, Colour(ValueColour));
  for (std::size_t i = 0; i < kTrendColumns; ++i) {
    Add(row, Text(kFigureLeads[i]));
    Add(row, Figure(&figures[i]));
  }
  Add(row, Text(" "));
  Close(row);
  return row;
}

void FillPeriodFigures(const HistoryPeriods& periods) {
  for (int period = 0; period < kHistoryPeriodCount; ++period) {
    const TrendFigures& trend = periods.figures[period];
    std::int64_t* figures = trendsRows.periods[period];
    figures[0] = trend.calls;
    figures[1] = trend.newCallers;
    figures[2] = trend.uploads;
    figures[3] = trend.downloads;
    figures[4] = trend.messages;
    figures[5] = trend.doorUses;
  }
}

// The halves of a bar of `calls` among bars scaled to `largest`: a date
// with any call shows at least half a block.
std::int64_t BarHalves(std::int64_t calls, std::int64_t largest) {
  if (calls <= 0 || largest <= 0) return 0;
  double scaled = static_cast<double>(calls) / static_cast<double>(largest) * kBarHalves;
  std::int64_t halves = static_cast<std::int64_t>(scaled + 0.5);
  if (halves < 1) return 1;
  return halves > kBarHalves ? kBarHalves : halves;
}

void FillBar(char (&bar)[kBarBlocks + 1], std::int64_t halves) {
  std::size_t at = 0;
  for (; at < static_cast<std::size_t>(halves / 2); ++at) bar[at] = kFullBlock;
  if (halves % 2 != 0) bar[at++] = kHalfBlock;
  for (; at <= kBarBlocks; ++at) bar[at] = ' ';
}

void CopyStamp(char (&to)[8], LocalDate date) {
  ByteString stamp = FormatDateStamp(date, '-');
  std::memcpy(to, stamp.View().data(), sizeof to);
}

// Fills the days' texts; gives how many dates are shown.
std::size_t FillDays() {
  RecordedDay days[kDaysShown];
  std::size_t count = LatestDays(RunHistory.days, kDaysShown, days);
  std::int64_t largest = 0;
  for (std::size_t i = 0; i < count; ++i)
    largest = days[i].calls > largest ? days[i].calls : largest;
  for (std::size_t i = 0; i < count; ++i) {
    char(&text)[11] = trendsRows.days[i];
    char stamp[8];
    CopyStamp(stamp, days[i].date);
    text[0] = ' ';
    std::memcpy(text + 1, stamp, sizeof stamp);
    text[9] = days[i].restart ? '*' : ' ';
    text[10] = ' ';
    FillBar(trendsRows.bars[i], BarHalves(days[i].calls, largest));
    trendsRows.calls[i] = days[i].calls;
  }
  return count;
}

// Row `line` of the bars: the dates `line`, `line` + 3 and `line` + 6,
// oldest first down each column; a place without a date is blank.
BulletinRow BarRow(std::size_t line, std::size_t shown) {
  BulletinRow row;
  Open(row);
  for (std::size_t column = 0; column < kBarColumns; ++column) {
    std::size_t day = column * kBarRows + line;
    if (day >= shown) {
      Add(row, Text(Blanks<24>()));
      continue;
    }
    Add(row, Colour(LabelColour));
    Add(row, Text(std::string_view(trendsRows.days[day], sizeof trendsRows.days[day])));
    Add(row, Colour(HeadingColour));
    Add(row, Text(std::string_view(trendsRows.bars[day], sizeof trendsRows.bars[day])));
    Add(row, Colour(ValueColour));
    Add(row, Figure(&trendsRows.calls[day]));
  }
  Add(row, Text(" "));
  Close(row);
  return row;
}

BulletinRow RecordRow() {
  const HistoryDays& days = RunHistory.days;
  BusiestDay busiest = BusiestDate(days);
  BulletinRow row;
  Open(row);
  Add(row, Colour(LabelColour));
  Add(row, Text(" Recorded Since: "));
  Add(row, Colour(ValueColour));
  if (days.count == 0) {
    Add(row, Text(Blanks<8>()));
  } else {
    CopyStamp(trendsRows.since, days.days[0].date);
    Add(row, Text(std::string_view(trendsRows.since, sizeof trendsRows.since)));
  }
  Add(row, Colour(LabelColour));
  Add(row, Text("   Busiest Day: "));
  Add(row, Colour(ValueColour));
  if (busiest.found) {
    CopyStamp(trendsRows.busiest, busiest.day.date);
    Add(row, Text(std::string_view(trendsRows.busiest, sizeof trendsRows.busiest)));
  } else {
    Add(row, Text(Blanks<8>()));
  }
  Add(row, Colour(LabelColour));
  Add(row, Text(", "));
  trendsRows.busiestCalls = busiest.found ? busiest.day.calls : 0;
  Add(row, Colour(ValueColour));
  Add(row, Figure(&trendsRows.busiestCalls));
  Add(row, Colour(LabelColour));
  Add(row, Text(" Calls  * New Log "));
  Close(row);
  return row;
}

}  // namespace

void MakeTrendsRows() {
  const History& history = RunHistory.history;
  HistoryFigures runFigures = RecordOfRun(RunStatistics, RunDate, true).figures;
  FillPeriodFigures(PeriodsOf(history, RunDate, runFigures));
  std::size_t shown = FillDays();

  BulletinRow* rows = trendsRows.rows;
  std::size_t at = 0;
  rows[at++] = kBoxTop;
  rows[at++] = kHeadingRow;
  for (int period = 0; period < kHistoryPeriodCount; ++period) rows[at++] = PeriodRow(period);
  rows[at++] = kBoxSeparator;
  for (std::size_t line = 0; line < kBarRows; ++line) rows[at++] = BarRow(line, shown);
  rows[at++] = RecordRow();
  rows[at++] = kBoxBottom;
}

std::span<const BulletinRow> TrendsBody() { return trendsRows.rows; }

}  // namespace vantor
