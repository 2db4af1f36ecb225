/*
 * Builds a dated record from a run's statistics, decides whether a record may be stored and
 * compares records by value. Building does not check anything: a bad date or a negative figure is
 * copied as it stands, and it is IsRecordable, which RecordRun calls first, that turns it away.
 */
#include "history/history_record.h"

namespace vantor {

HistoryRecord RecordOfRun(const RunStatisticsRecord& statistics, LocalDate date,
                          bool localLogonsCounted) {
  HistoryRecord record;
  record.date = date;
  record.figures.lines = statistics.linesScanned;
  // Counters are numbered from 1, so slot 0 keeps the 0 of its initializer; the check and the
  // comparison below skip it too.
  for (int k = 1; k <= kKeywordCount; ++k) record.figures.counts[k] = statistics.counters[k];
  record.figures.cdRomTotal = statistics.cdRomTotal;
  record.figures.doorTotal = statistics.doorTotal;
  record.localLogonsCounted = localLogonsCounted;
  return record;
}

bool IsRecordable(const HistoryRecord& record) {
  const HistoryFigures& figures = record.figures;
  if (!IsCalendarDate(record.date)) return false;
  if (figures.lines < 0 || figures.cdRomTotal < 0 || figures.doorTotal < 0) return false;
  for (int k = 1; k <= kKeywordCount; ++k) {
    if (figures.counts[k] < 0) return false;
  }
  return true;
}

bool operator==(const HistoryFigures& a, const HistoryFigures& b) {
  if (a.lines != b.lines || a.cdRomTotal != b.cdRomTotal || a.doorTotal != b.doorTotal)
    return false;
  for (int k = 1; k <= kKeywordCount; ++k) {
    if (a.counts[k] != b.counts[k]) return false;
  }
  return true;
}

bool operator==(const HistoryRecord& a, const HistoryRecord& b) {
  return CompareDates(a.date, b.date) == 0 && a.figures == b.figures &&
         a.localLogonsCounted == b.localLogonsCounted;
}

}  // namespace vantor
