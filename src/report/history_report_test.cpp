/*
 * Checks the history member on histories built record by record: one text compared byte for byte,
 * then the limit on the days, the empty history and the widest figures. The records hold running
 * totals, so the calls expected of a day are its total less that of the record before.
 */
#include "report/history_report.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "history_fixtures.h"
#include "json_parser.h"

namespace vantor {
namespace {

using test::JsonValue;
using test::NewHistory;
using test::NextDay;
using test::RecordOn;

// The member in an object of its own, as the report writes it after
// "path_bytes_replaced".
std::string MemberText(const History& history, LocalDate run, const HistoryFigures& figures,
                       std::size_t capacity = HistoryMemberBound() + 2) {
  // The two bytes beyond the bound are the braces of the enclosing object. The bound also counts a
  // comma before the member, which is not written here because the member comes first.
  std::string buffer(capacity, '\0');
  JsonText json = StartJsonText(buffer.data(), buffer.size());
  BeginJsonObject(json);
  WriteHistoryMember(json, history, run, figures);
  EndJsonObject(json);
  return std::string(JsonTextView(json));
}

TEST(HistoryReport, TheMemberOfAKnownHistoryIsExactlyItsText) {
  auto history = NewHistory();
  history->records[0] = RecordOn({2027, 12, 30}, 4, 10);
  history->records[1] = RecordOn({2027, 12, 31}, 9, 20);
  history->records[2] = RecordOn({2028, 1, 1}, 2, 3);  // begun again
  history->records[2].figures.counts[NumberOf(Event::Public)] = 6;
  history->records[2].figures.doorTotal = 1;
  history->count = 3;
  // Copied after the two settings above, so that the run's figures hold the 6 messages and the 1
  // door use that "all_time" must show.
  HistoryFigures all = history->records[2].figures;
  // The first day has no record before it and gives 0 calls, the second 9 - 4 = 5. The third
  // total, 2, is below 9, so that day is a restart and counts its whole total. The week reaches
  // back over the new year and gives 5 + 2 = 7, while the month and the year begin on 1 January
  // and give 2.
  EXPECT_EQ(
      MemberText(*history, {2028, 1, 1}, all),
      R"({"history":{"recorded_since":"2027-12-30","periods":{)"
      R"("today":{"calls":2,"new_callers":0,"uploads":0,"downloads":0,"messages":6,"door_uses":1},)"
      R"("week":{"calls":7,"new_callers":0,"uploads":0,"downloads":0,"messages":6,"door_uses":1},)"
      R"("month":{"calls":2,"new_callers":0,"uploads":0,"downloads":0,"messages":6,"door_uses":1},)"
      R"("year":{"calls":2,"new_callers":0,"uploads":0,"downloads":0,"messages":6,"door_uses":1},)"
      R"("all_time":{"calls":2,"new_callers":0,"uploads":0,"downloads":0,"messages":6,"door_uses":1}},)"
      R"("days":[{"date":"2027-12-30","calls":0,"restart":false},)"
      R"({"date":"2027-12-31","calls":5,"restart":false},)"
      R"({"date":"2028-01-01","calls":2,"restart":true}]}})");
}

TEST(HistoryReport, TheDaysAreTheLatest31OldestFirst) {
  auto history = NewHistory();
  LocalDate date{2027, 1, 1};
  // Forty dates from 1 January end on 9 February. The latest 31 leave out the first nine, so the
  // days must begin on 10 January, while "recorded_since" keeps the very first date.
  for (int i = 0; i < 40; ++i) {
    history->records[history->count++] = RecordOn(date, 3 * i, 10 * i);
    date = NextDay(date);
  }
  std::string text = MemberText(*history, {2027, 2, 9}, {});
  std::optional<JsonValue> parsed = test::ParseJson(text);
  ASSERT_TRUE(parsed) << text;
  const JsonValue* days = parsed->Find("history")->Find("days");
  ASSERT_EQ(days->elements.size(), 31u);
  EXPECT_EQ(days->elements.front().Find("date")->string, "2027-01-10");
  EXPECT_EQ(days->elements.back().Find("date")->string, "2027-02-09");
  // The last two totals are 3 * 38 = 114 and 3 * 39 = 117.
  EXPECT_EQ(days->elements.back().Find("calls")->Integer(), 3);
  EXPECT_EQ(parsed->Find("history")->Find("recorded_since")->string, "2027-01-01");
}

TEST(HistoryReport, AnEmptyHistoryIsRecordedSinceNullWithNoDays) {
  std::string text = MemberText(*NewHistory(), {2027, 1, 1}, {});
  EXPECT_NE(text.find(R"("recorded_since":null,)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("days":[]}})"), std::string::npos) << text;
}

// Every figure as wide as it can be: the member still fits its bound.
TEST(HistoryReport, TheWidestMemberFitsItsBound) {
  auto history = NewHistory();
  LocalDate date{9999, 11, 1};
  for (int i = 0; i < 40; ++i) {
    // The totals swing between 0 and INT64_MAX, so every second date adds a figure of 19 digits.
    // Forty dates are more than the 31 shown, which fills the list of days.
    HistoryRecord record = RecordOn(date, i % 2 ? INT64_MAX : 0, INT64_MAX, INT64_MAX);
    record.figures.doorTotal = record.figures.cdRomTotal = INT64_MAX;
    history->records[history->count++] = record;
    date = NextDay(date);
  }
  HistoryFigures all = history->records[39].figures;
  std::string text = MemberText(*history, {9999, 12, 10}, all, HistoryMemberBound() + 2);
  EXPECT_FALSE(text.empty());
  EXPECT_LE(text.size(), HistoryMemberBound() + 2);
  EXPECT_NE(text.find("9223372036854775807"), std::string::npos);
}

}  // namespace
}  // namespace vantor
