#include "history/date_additions.h"

namespace vantor {

namespace {

constexpr int kLocalLogOn = NumberOf(Event::LocalLogOn);

// Counter 1 of a date whose log went on: nothing when the two dates did not
// count local logons alike (their counters say different things), and its
// own figure when it went down all the same.
std::int64_t LocalLogonsAdded(const HistoryRecord& earlier, const HistoryRecord& later,
                              bool restart) {
  if (earlier.localLogonsCounted != later.localLogonsCounted) return 0;
  std::int64_t now = later.figures.counts[kLocalLogOn];
  std::int64_t before = earlier.figures.counts[kLocalLogOn];
  return restart || now < before ? now : now - before;
}

}  // namespace

bool IsRestart(const HistoryRecord& earlier, const HistoryRecord& later) {
  const HistoryFigures& before = earlier.figures;
  const HistoryFigures& now = later.figures;
  if (now.lines < before.lines || now.cdRomTotal < before.cdRomTotal ||
      now.doorTotal < before.doorTotal)
    return true;
  // Every count compared without a branch, which the compiler can do many
  // at a time: the reader takes this for each of the history's dates.
  static_assert(kLocalLogOn == 1);
  bool wentDown = false;
  for (int k = 2; k <= kKeywordCount; ++k) wentDown |= now.counts[k] < before.counts[k];
  return wentDown;
}

DateAddition WhatDateAdds(const History& history, std::size_t index) {
  DateAddition addition;
  if (index == 0) return addition;
  const HistoryRecord& earlier = history.records[index - 1];
  const HistoryRecord& later = history.records[index];
  addition.restart = IsRestart(earlier, later);
  const HistoryFigures& before = earlier.figures;
  const HistoryFigures& now = later.figures;
  HistoryFigures& added = addition.figures;
  if (addition.restart) {
    added = now;
  } else {
    added.lines = now.lines - before.lines;
    for (int k = 1; k <= kKeywordCount; ++k) added.counts[k] = now.counts[k] - before.counts[k];
    added.cdRomTotal = now.cdRomTotal - before.cdRomTotal;
    added.doorTotal = now.doorTotal - before.doorTotal;
  }
  added.counts[kLocalLogOn] = LocalLogonsAdded(earlier, later, addition.restart);
  return addition;
}

}  // namespace vantor
