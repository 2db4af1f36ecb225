/*
 * Enters a run into the history, keeping one record a date in date order, and brings the matching
 * list of days into line. RecordRun must come first: RecordRunDay takes its outcome and reads the
 * run back as the last record of the changed history.
 */
#include "history/history_recording.h"

#include <algorithm>

namespace vantor {

RecordOutcome RecordRun(History& history, const HistoryRecord& run) {
  if (!IsRecordable(run)) return RecordOutcome::kNotRecordable;
  if (history.count != 0) {
    int order = CompareDates(run.date, history.records[history.count - 1].date);
    if (order < 0) return RecordOutcome::kBeforeLastDate;
    if (order == 0) {
      history.records[history.count - 1] = run;
      return RecordOutcome::kReplaced;
    }
  }
  if (history.count == kHistoryDatesKept) {
    // Source and destination overlap; copying front to back is right because the destination
    // begins first.
    std::copy(history.records + 1, history.records + history.count, history.records);
    --history.count;
  }
  history.records[history.count++] = run;
  return RecordOutcome::kAppended;
}

void RecordRunDay(HistoryDays& days, const History& latest, RecordOutcome outcome) {
  if (outcome != RecordOutcome::kAppended && outcome != RecordOutcome::kReplaced) return;
  const HistoryRecord& run = latest.records[latest.count - 1];
  const HistoryRecord* before = latest.count >= 2 ? &latest.records[latest.count - 2] : nullptr;
  if (outcome == RecordOutcome::kReplaced) {
    days.days[days.count - 1] = DayAdded(before, run);
    return;
  }
  if (days.count == kHistoryDatesKept) {
    std::copy(days.days + 1, days.days + days.count, days.days);
    --days.count;
    // The new first day has lost the date it was measured against, so it adds nothing, as DayAdded
    // gives for a first date.
    days.days[0] = RecordedDay{days.days[0].date, 0, false};
  }
  RecordedDay day = DayAdded(days.count == 0 ? nullptr : before, run);
  days.days[days.count] = day;
  ++days.count;
}

}  // namespace vantor
