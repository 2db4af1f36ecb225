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
  std::int64_t others;                                      // every door counter not listed
  std::initializer_list<std::pair<int, std::int64_t>> set;  // counter, count
  char door;                                                // 0: none chosen
};

const DoorCase kDoorCases[] = {
    {"all doors unused", 0, {}, '\0'},
    {"only door A", 0, {{60, 5}}, 'A'},
    {"only door Z", 0, {{83, 5}}, 'Z'},
    {"only door K", 0, {{69, 5}}, 'K'},
    {"equal neighbours C and D", 0, {{62, 5}, {63, 5}}, 'C'},
    {"run from A to B", 0, {{60, 5}, {61, 5}}, 'B'},
    {"run from A to C", 0, {{60, 5}, {61, 5}, {62, 5}}, 'C'},
    {"equal highest apart, B and E", 0, {{61, 5}, {64, 5}}, 'B'},
    {"all doors equal", 7, {}, '\0'},
    {"all 7 but M at 6", 7, {{71, 6}}, 'L'},
    {"all 7 but A at 6", 7, {{60, 6}}, 'B'},
    {"A above B", 0, {{60, 9}, {61, 3}}, 'A'},
    {"B above A", 0, {{60, 3}, {61, 9}}, 'B'},
    {"later higher door wins", 0, {{62, 4}, {80, 6}}, 'W'},
    {"negative counts never chosen", -3, {}, '\0'},
    {"a negative door beside unused ones", 0, {{65, -1}}, '\0'},
    {"counts past 16 bits", 0, {{66, 40000}, {67, 39999}}, 'H'},
};

TEST(MostUsedDoor, ComparesNeighboursWithTheirTieBreaks) {
  for (const DoorCase& c : kDoorCases) {
    std::int64_t counters[kKeywordCount + 1] = {};
    for (int k = kFirstDoorCounter; k <= kLastDoorCounter; ++k) counters[k] = c.others;
    for (auto [k, count] : c.set) counters[k] = count;
    EXPECT_EQ(ChooseMostUsedDoor(counters), c.door) << c.name;
  }
}

TEST(MostUsedDoor, LeavesTheLetterAloneWhenNoDoorIsChosen) {
  test::ResetProcess();
  FindMostUsedDoor();
  EXPECT_EQ(RunStatistics.mostUsedDoor, '\0');
  RunStatistics.counters[69] = 2;
  FindMostUsedDoor();
  EXPECT_EQ(RunStatistics.mostUsedDoor, 'K');
}

}  // namespace
}  // namespace vantor
