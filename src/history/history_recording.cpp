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
    std::copy(history.records + 1, history.records + history.count, history.records);
    --history.count;
  }
  history.records[history.count++] = run;
  return RecordOutcome::kAppended;
}

}  // namespace vantor
