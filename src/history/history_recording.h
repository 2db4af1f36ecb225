// A run's record entered into the history: the one change a run makes to
// it before the file is written back.
#pragma once

#include <cstddef>
#include <string_view>

#include "history/history_record.h"

namespace vantor {

enum class RecordOutcome {
  kAppended,        // after the latest date; the oldest dropped beyond 3,660
  kReplaced,        // the latest date's record, which had the run's date
  kBeforeLastDate,  // the run's date is before the latest date: nothing changed
  kNotRecordable,   // the record is not one a history file can hold: nothing changed
};

RecordOutcome RecordRun(History& history, const HistoryRecord& run);

// The bytes of `file` that stay as they are when `outcome` entered a run's
// record into the history read from it, `file` being a history file that
// the reader took whole, `dates` lines with none left out: the file of the
// history after it is these bytes and then the line of its latest record.
// An appended record drops the oldest line of a file of 3,660 dates; a
// replaced one drops the latest line.
std::string_view UnchangedFileBytes(std::string_view file, std::size_t dates,
                                    RecordOutcome outcome);

}  // namespace vantor
