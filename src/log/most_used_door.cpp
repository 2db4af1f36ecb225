#include "log/most_used_door.h"

#include "log/statistics.h"

namespace vantor {

char ChooseMostUsedDoor(const std::int64_t* counters) {
  std::int64_t best = 0;
  int chosen = 0;
  // Each step compares two neighbouring doors: a door is a candidate only
  // when it is used more than a neighbour, and a later door replaces the
  // one chosen so far only with a strictly higher count.
  for (int i = kDoors.first + 1; i <= kDoors.last; ++i) {
    std::int64_t left = counters[i - 1];
    std::int64_t right = counters[i];
    if (left < right && right > best) {
      best = right;
      chosen = i;
    } else if (left > right && left > best) {
      best = left;
      chosen = i - 1;
    }
  }
  return chosen == 0 ? '\0' : DoorLetter(chosen);
}

void FindMostUsedDoor() {
  char door = ChooseMostUsedDoor(RunStatistics.counters);
  if (door != '\0') RunStatistics.mostUsedDoor = door;
}

}  // namespace vantor
