// The choice of the most-used door.
#pragma once

#include <cstdint>

namespace vantor {

// The letter of the most-used door among the door counters (kDoors) of
// `counters` (indexed 1 to 84), or code 0 when none stands out.
char ChooseMostUsedDoor(const std::int64_t* counters);

// Sets mostUsedDoor of RunStatistics when a door is chosen.
void FindMostUsedDoor();

}  // namespace vantor
