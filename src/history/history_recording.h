// A run's record entered into the history: the one change a run makes to
// it before the file is written back.
#pragma once

#include "history/history_record.h"

namespace vantor {

enum class RecordOutcome {
  kAppended,        // after the latest date; the oldest dropped beyond 3,660
  kReplaced,        // the latest date's record, which had the run's date
  kBeforeLastDate,  // the run's date is before the latest date: nothing changed
  kNotRecordable,   // the record is not one a history file can hold: nothing changed
};

RecordOutcome RecordRun(History& history, const HistoryRecord& run);

}  // namespace vantor
