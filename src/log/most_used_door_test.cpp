/*
 * Checks which door is chosen from a set of counters, above all when counts are equal, and that
 * the run's stored letter is replaced only when a door is chosen. The first test calls the choice
 * on its own arrays; the second goes through RunStatistics.
 */
#include "log/most_used_door.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "log/statistics.h"
#include "platform_double.h"

namespace vantor {
namespace {

struct DoorCase {
  const char* name;
  std::int64_t others;                                        // every door counter not listed
  std::initializer_list<std::pair<Event, std::int64_t>> set;  // the doors counted otherwise
  char door;                                                  // 0: none chosen
};

// Ties follow from comparing neighbours only. With C and D both 5, the step from B to C chooses C,
// and D is not strictly higher. With A and B both 5, A has no lower neighbour, so B is chosen at
// the step down to C. When all doors are equal no step rises or falls, and no door is chosen.
const DoorCase kDoorCases[] = {
    {"all doors unused", 0, {}, '\0'},
    {"only door A", 0, {{Event::DoorA, 5}}, 'A'},
    {"only door Z", 0, {{Event::DoorZ, 5}}, 'Z'},
    {"only door K", 0, {{Event::DoorK, 5}}, 'K'},
    {"equal neighbours C and D", 0, {{Event::DoorC, 5}, {Event::DoorD, 5}}, 'C'},
    {"run from A to B", 0, {{Event::DoorA, 5}, {Event::DoorB, 5}}, 'B'},
    {"run from A to C", 0, {{Event::DoorA, 5}, {Event::DoorB, 5}, {Event::DoorC, 5}}, 'C'},
    {"equal highest apart, B and E", 0, {{Event::DoorB, 5}, {Event::DoorE, 5}}, 'B'},
    {"all doors equal", 7, {}, '\0'},
    {"all 7 but M at 6", 7, {{Event::DoorM, 6}}, 'L'},
    {"all 7 but A at 6", 7, {{Event::DoorA, 6}}, 'B'},
    {"A above B", 0, {{Event::DoorA, 9}, {Event::DoorB, 3}}, 'A'},
    {"B above A", 0, {{Event::DoorA, 3}, {Event::DoorB, 9}}, 'B'},
    {"later higher door wins", 0, {{Event::DoorC, 4}, {Event::DoorW, 6}}, 'W'},
    {"negative counts never chosen", -3, {}, '\0'},
    {"a negative door beside unused ones", 0, {{Event::DoorF, -1}}, '\0'},
    {"counts past 16 bits", 0, {{Event::DoorH, 40000}, {Event::DoorI, 39999}}, 'H'},
};

TEST(MostUsedDoor, ComparesNeighboursWithTheirTieBreaks) {
  for (const DoorCase& c : kDoorCases) {
    // One element more than there are events, since counters are indexed from 1 and element 0 is
    // unused.
    std::int64_t counters[kKeywordCount + 1] = {};
    for (int k = NumberOf(Event::DoorA); k <= NumberOf(Event::DoorZ); ++k) counters[k] = c.others;
    // Must come after the loop, which would otherwise overwrite the listed doors with the common
    // count.
    for (auto [event, count] : c.set) counters[NumberOf(event)] = count;
    EXPECT_EQ(ChooseMostUsedDoor(counters), c.door) << c.name;
  }
}

TEST(MostUsedDoor, LeavesTheLetterAloneWhenNoDoorIsChosen) {
  test::ResetProcess();
  FindMostUsedDoor();
  EXPECT_EQ(RunStatistics.mostUsedDoor, '\0');
  // A single used door is higher than both neighbours, so the second call does store a letter.
  RunStatistics.CountOf(Event::DoorK) = 2;
  FindMostUsedDoor();
  EXPECT_EQ(RunStatistics.mostUsedDoor, 'K');
}

}  // namespace
}  // namespace vantor
