/*
 * Streams the history object, its name included, into a JSON text whose enclosing object the
 * caller has already begun. Values go straight to the writer, so the order of the calls is the
 * order of the members: the first recorded date, the periods, then the latest days. The overload
 * for a whole history works out its days first and then hands over to the other one.
 */
#include "report/history_report.h"

#include "history/calendar.h"

namespace vantor {

namespace {

void WriteDate(JsonText& json, LocalDate date) {
  // Exactly the ten characters of YYYY-MM-DD with no NUL after them, so the view below must be
  // given its length.
  char text[10];
  FormatIsoDate(date, text);
  JsonString(json, std::string_view(text, sizeof text));
}

void WriteFigure(JsonText& json, std::string_view name, std::int64_t value) {
  JsonMemberName(json, name);
  JsonInteger(json, value);
}

void WriteTrend(JsonText& json, const TrendFigures& trend) {
  BeginJsonObject(json);
  WriteFigure(json, "calls", trend.calls);
  WriteFigure(json, "new_callers", trend.newCallers);
  WriteFigure(json, "uploads", trend.uploads);
  WriteFigure(json, "downloads", trend.downloads);
  WriteFigure(json, "messages", trend.messages);
  WriteFigure(json, "door_uses", trend.doorUses);
  EndJsonObject(json);
}

}  // namespace

void WriteHistoryMember(JsonText& json, const History& latest, const HistoryDays& days,
                        LocalDate runDate, const HistoryFigures& runFigures) {
  JsonMemberName(json, "history");
  BeginJsonObject(json);
  JsonMemberName(json, "recorded_since");
  if (days.count == 0) {
    JsonNull(json);
  } else {
    WriteDate(json, days.days[0].date);
  }

  JsonMemberName(json, "periods");
  HistoryPeriods periods = PeriodsOf(latest, runDate, runFigures);
  BeginJsonObject(json);
  for (int period = 0; period < kHistoryPeriodCount; ++period) {
    JsonMemberName(json, kHistoryPeriodMembers[period]);
    WriteTrend(json, periods.figures[period]);
  }
  EndJsonObject(json);

  JsonMemberName(json, "days");
  RecordedDay shown[kReportedHistoryDays];
  // May be fewer than the array holds, as with three records; the loop stops at this count so that
  // unfilled entries stay out of the text.
  std::size_t count = LatestDays(days, kReportedHistoryDays, shown);
  BeginJsonArray(json);
  for (std::size_t i = 0; i < count; ++i) {
    BeginJsonObject(json);
    JsonMemberName(json, "date");
    WriteDate(json, shown[i].date);
    WriteFigure(json, "calls", shown[i].calls);
    JsonMemberName(json, "restart");
    JsonBoolean(json, shown[i].restart);
    EndJsonObject(json);
  }
  EndJsonArray(json);
  EndJsonObject(json);
}

void WriteHistoryMember(JsonText& json, const History& history, LocalDate runDate,
                        const HistoryFigures& runFigures) {
  // One instance shared by all calls and filled anew by each, so two threads must not be in here
  // at once.
  static HistoryDays days;
  DaysOf(history, days);
  WriteHistoryMember(json, history, days, runDate, runFigures);
}

}  // namespace vantor
