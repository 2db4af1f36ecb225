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
    days.days[0] = RecordedDay{days.days[0].date, 0, false};
  }
  RecordedDay day = DayAdded(days.count == 0 ? nullptr : before, run);
  days.days[days.count] = day;
  ++days.count;
}

std::string_view UnchangedFileBytes(std::string_view file, std::size_t lines,
                                    RecordOutcome outcome) {
  std::size_t kept = lines < kHistoryDatesKept ? lines : kHistoryDatesKept;
  std::size_t dropped = lines - kept;
  if (outcome == RecordOutcome::kAppended && kept == kHistoryDatesKept) ++dropped;
  for (std::size_t i = 0; i < dropped; ++i) file.remove_prefix(file.find('\n') + 1);
  if (outcome == RecordOutcome::kReplaced) {
    // The latest line begins after the LF before the file's last byte, its
    // own LF; at the file's start when it is the only line.
    std::size_t before =
        file.size() < 2 ? std::string_view::npos : file.rfind('\n', file.size() - 2);
    file = file.substr(0, before == std::string_view::npos ? 0 : before + 1);
  }
  return file;
}

}  // namespace vantor
