#include "report/web_page_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin/bulletin_writers.h"
#include "bulletin/bulletins.h"
#include "bulletin/palette.h"
#include "bulletin/run_history.h"
#include "log/statistics.h"
#include "platform_double.h"
#include "report/web_page.h"
#include "settings/bbs_name.h"
#include "settings/date_stamp.h"

namespace vantor::test {
namespace {

// Whatever a run counts, the bulletins it reads back for its page fit the
// buffer they are read into, and the page of them is whole: every field
// at its widest (-32768), a name of 30 columns, and a history whose dates
// add figures of 19 digits to the trends bulletin's periods and bars. Each
// kind's path may show the widest kind's file (every kind of one name);
// the combined bulletin of append mode is the four kinds' files one after
// the other.
TEST(WebPageFile, TheWidestBulletinsOfARunFitThePage) {
  ResetProcess();
  SetUpAnsiPalette();
  RunDate = {2027, 1, 10};
  DateStamp.Assign("01-10-27");
  BbsName.Assign(std::string(kBbsNameColumns, '\xDB'));
  for (int k = 1; k <= kKeywordCount; ++k) RunStatistics.counters[k] = -32768;
  RunStatistics.cdRomTotal = -32768;
  RunStatistics.doorTotal = -32768;
  RunStatistics.mostUsedDoor = 'Z';
  History& history = RunHistory.history;
  history.count = 0;
  for (int day = 7; day <= 9; ++day) {
    HistoryRecord& record = history.records[history.count++];
    record.date = {2027, 1, day};
    std::int64_t figure = (day - 7) * std::int64_t{4000000000000000000};
    record.figures.lines = figure;
    for (int k = 1; k <= kKeywordCount; ++k) record.figures.counts[k] = figure;
    record.figures.cdRomTotal = figure;
    record.figures.doorTotal = figure;
  }
  NoteRunHistoryDays();
  MakeTrendsRows();

  std::int64_t widest = 0;
  std::int64_t combined = 0;
  for (const BulletinKindRow& kind : kBulletinKinds) {
    std::int64_t size = BulletinSize(kind.kind, BulletinForm::Colour);
    widest = size > widest ? size : widest;
    if (kind.runs == KindRuns::kEvery) combined += size;
  }
  std::int64_t mostRead = widest * static_cast<std::int64_t>(kBulletinKindCount);
  EXPECT_LE(mostRead, static_cast<std::int64_t>(kWebPageColourBytes));
  EXPECT_LE(combined, static_cast<std::int64_t>(kWebPageColourBytes));

  std::vector<std::string> colour(kBulletinKindCount,
                                  std::string(static_cast<std::size_t>(widest), 'x'));
  WebPageFacts facts;
  for (const std::string& bulletin : colour) facts.bulletins[facts.bulletinCount++] = bulletin;
  EXPECT_FALSE(WriteWebPage(facts).empty());
}

TEST(WebPageFile, AFileReadAgainIsShownOnceAtItsLaterPlace) {
  const struct {
    const char* what;
    std::vector<std::string> read;
    std::vector<std::string> shown;
  } cases[] = {
      {"four files", {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
      {"kinds 1 and 3 of one name", {"c", "b", "c", "d"}, {"b", "c", "d"}},
      {"every kind of one name", {"d", "d", "d", "d"}, {"d"}},
      {"two pairs", {"b", "b", "d", "d"}, {"b", "d"}},
      {"none", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string_view> bulletins(c.read.begin(), c.read.end());
    std::size_t count = ShownOnce(bulletins);
    EXPECT_EQ(std::vector<std::string>(bulletins.begin(), bulletins.begin() + count), c.shown);
  }
}

}  // namespace
}  // namespace vantor::test
