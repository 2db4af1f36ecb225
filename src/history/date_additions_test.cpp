/*
 * Checks what a recorded date adds to the one before it, and the sums that stay within 64 bits.
 * Each case starts from two equal records and changes the later one, so a figure left alone adds 0
 * when the log went on and its whole value after a restart. The cases for local logons show that
 * counter 1 follows a rule of its own, apart from the restart.
 */
#include "history/date_additions.h"

#include <gtest/gtest.h>

#include "history_fixtures.h"

namespace vantor {
namespace {

using test::NewHistory;
using test::RecordOn;

constexpr int kCalls = NumberOf(Event::Caller);
constexpr int kLocal = NumberOf(Event::LocalLogOn);
constexpr int kUploads = NumberOf(Event::Uploaded);

// The earlier date: 100 lines, 10 calls, 4 uploads, 3 local logons
// counted, a door total of 2.
HistoryRecord Earlier() {
  HistoryRecord record = RecordOn({2027, 5, 1}, 10, 100);
  record.figures.counts[kUploads] = 4;
  record.figures.counts[kLocal] = 3;
  record.figures.doorTotal = 2;
  return record;
}

TEST(DateAdditions, ADateAddsItsFiguresLessTheDateBeforesOrItsOwnAfterARestart) {
  struct Case {
    const char* name;
    void (*change)(HistoryRecord&);  // the later date, from the earlier's figures
    bool restart;
    std::int64_t calls, uploads, local, lines, doors;  // what the later date adds
  };
  const Case kCases[] = {
      {"the log grew",
       [](HistoryRecord& r) {
         r.figures.lines = 150;
         r.figures.counts[kCalls] = 16;
         r.figures.counts[kLocal] = 5;
         r.figures.doorTotal = 7;
       },
       false, 6, 0, 2, 50, 5},
      {"nothing new", [](HistoryRecord&) {}, false, 0, 0, 0, 0, 0},
      {"fewer lines: begun again",
       [](HistoryRecord& r) {
         // The 20 lines, fewer than 100, are enough for a restart. The calls rose from 10 to 12,
         // yet all 12 are added, not 2, because they belong to the new log.
         r.figures.lines = 20;
         r.figures.counts[kCalls] = 12;
       },
       true, 12, 4, 3, 20, 2},
      {"fewer uploads: begun again",
       [](HistoryRecord& r) {
         // The line count rose, so only the lower counts tell of the restart here.
         r.figures.lines = 120;
         r.figures.counts[kCalls] = 2;
         r.figures.counts[kUploads] = 1;
       },
       true, 2, 1, 3, 120, 2},
      {"a smaller door total: begun again", [](HistoryRecord& r) { r.figures.doorTotal = 1; }, true,
       10, 4, 3, 100, 1},
      {"fewer local logons alone: no restart, counter 1 adds its own",
       [](HistoryRecord& r) { r.figures.counts[kLocal] = 1; }, false, 0, 0, 1, 0, 0},
      {"local logons counted on the earlier date alone: counter 1 adds nothing",
       [](HistoryRecord& r) {
         // The flags differ, so the fall of counter 1 from 3 to 0 is not taken as a figure, and
         // the calls still add 11 - 10 = 1.
         r.localLogonsCounted = false;
         r.figures.counts[kLocal] = 0;
         r.figures.counts[kCalls] = 11;
       },
       false, 1, 0, 0, 0, 0},
      {"local logons counted otherwise across a restart: counter 1 adds nothing",
       [](HistoryRecord& r) {
         r.localLogonsCounted = false;
         r.figures.lines = 5;
         r.figures.counts[kLocal] = 9;
       },
       true, 10, 4, 0, 5, 2},
  };
  for (const Case& c : kCases) {
    auto history = NewHistory();
    history->records[0] = Earlier();
    history->records[1] = Earlier();
    // WhatDateAdds finds the earlier record by its index and does not compare the dates.
    history->records[1].date = {2027, 5, 2};
    c.change(history->records[1]);
    history->count = 2;
    DateAddition added = WhatDateAdds(*history, 1);
    EXPECT_EQ(added.restart, c.restart) << c.name;
    EXPECT_EQ(added.figures.counts[kCalls], c.calls) << c.name;
    EXPECT_EQ(added.figures.counts[kUploads], c.uploads) << c.name;
    EXPECT_EQ(added.figures.counts[kLocal], c.local) << c.name;
    EXPECT_EQ(added.figures.lines, c.lines) << c.name;
    EXPECT_EQ(added.figures.doorTotal, c.doors) << c.name;
  }
}

TEST(DateAdditions, TheFirstDateAddsNothing) {
  auto history = NewHistory();
  history->records[0] = Earlier();
  history->count = 1;
  DateAddition added = WhatDateAdds(*history, 0);
  EXPECT_FALSE(added.restart);
  EXPECT_EQ(added.figures, HistoryFigures{});
}

// A run's wrapped counters (-32768) go into its all-time messages too.
TEST(DateAdditions, SumsPastTheLargestOrSmallestFigureStayAtIt) {
  EXPECT_EQ(AddFigures(INT64_MAX, INT64_MAX), INT64_MAX);
  // The sum just fits: the limit less 1 is not above INT64_MAX - 1, so it is added as usual.
  EXPECT_EQ(AddFigures(INT64_MAX - 1, 1), INT64_MAX);
  EXPECT_EQ(AddFigures(40, 2), 42);
  EXPECT_EQ(AddFigures(-32768, -32768), -65536);
  EXPECT_EQ(AddFigures(INT64_MIN, -1), INT64_MIN);
  // Figures of opposite signs cannot overflow, so the largest figure still goes down by 32768.
  EXPECT_EQ(AddFigures(INT64_MAX, -32768), INT64_MAX - 32768);
}

}  // namespace
}  // namespace vantor
