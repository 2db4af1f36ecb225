// A run's record entered into the history: the one change a run makes to
// it before the file is written back.
#pragma once

#include <cstddef>
#include <string_view>

#include "history/history_record.h"
#include "history/history_trends.h"

namespace vantor {

enum class RecordOutcome {
  kAppended,        // after the latest date; the oldest dropped beyond 3,660
  kReplaced,        // the latest date's record, which had the run's date
  kBeforeLastDate,  // the run's date is before the latest date: nothing changed
  kNotRecordable,   // the record is not one a history file can hold: nothing changed
};

RecordOutcome RecordRun(History& history, const HistoryRecord& run);

// The days of a history (HistoryDays) after RecordRun gave `outcome` for
// its latest dates `latest` (StartLatestHistoryReading): the run's date's
// day appended or replaced, the oldest dropped beyond the dates kept.
void RecordRunDay(HistoryDays& days, const History& latest, RecordOutcome outcome);

}  // namespace vantor
