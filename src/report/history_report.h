// The member "history" of the JSON report: where the record begins, the
// figures of the five periods and the calls of the latest 31 recorded
// dates, of a history that already holds the run's record when the run
// records one.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/number_text.h"
#include "history/history_record.h"
#include "history/history_trends.h"
#include "report/json_writer.h"

namespace vantor {

constexpr std::size_t kReportedHistoryDays = 31;

inline constexpr std::string_view kHistoryPeriodMembers[kHistoryPeriodCount] = {
    "today", "week", "month", "year", "all_time"};

// The longest member: every figure at its widest, every day a restart
// (`false` is the longer word, as good), and room for the names and the
// punctuation.
constexpr std::size_t HistoryMemberBound() {
  constexpr std::size_t kPeriod =
      std::string_view(
          R"({"calls":,"new_callers":,"uploads":,"downloads":,"messages":,"door_uses":},)")
          .size() +
      6 * kMaxDecimalLength;
  constexpr std::size_t kDay =
      std::string_view(R"({"date":"YYYY-MM-DD","calls":,"restart":false},)").size() +
      kMaxDecimalLength;
  std::size_t names = 0;
  for (std::string_view name : kHistoryPeriodMembers) names += name.size() + 3;
  constexpr std::size_t kFrame =
      std::string_view(R"(,"history":{"recorded_since":"YYYY-MM-DD","periods":{},"days":[]})")
          .size();
  return kFrame + names + kHistoryPeriodCount * kPeriod + kReportedHistoryDays * kDay;
}

// Writes the member "history" (its name and its object) of a run on
// `runDate` whose log holds `runFigures`: the periods from the history's
// latest dates `latest` (all, or those the periods take), the rest from
// the days of all its dates.
void WriteHistoryMember(JsonText& json, const History& latest, const HistoryDays& days,
                        LocalDate runDate, const HistoryFigures& runFigures);
// The same of a whole history.
void WriteHistoryMember(JsonText& json, const History& history, LocalDate runDate,
                        const HistoryFigures& runFigures);

}  // namespace vantor
