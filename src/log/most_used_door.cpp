// Placeholder until the door is chosen.
#include "log/most_used_door.h"

namespace vantor {

void FindMostUsedDoor() {}

}  // namespace vantor
