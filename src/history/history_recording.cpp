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

std::string_view UnchangedFileBytes(std::string_view file, std::size_t dates,
                                    RecordOutcome outcome) {
  if (outcome == RecordOutcome::kAppended && dates == kHistoryDatesKept) {
    return file.substr(file.find('\n') + 1);
  }
  if (outcome == RecordOutcome::kReplaced) {
    // The latest line begins after the LF before the file's last byte, its
    // own LF; at the file's start when it is the only line.
    std::size_t before =
        file.size() < 2 ? std::string_view::npos : file.rfind('\n', file.size() - 2);
    return file.substr(0, before == std::string_view::npos ? 0 : before + 1);
  }
  return file;
}

}  // namespace vantor
