// The choice of the most-used door.
#pragma once

namespace vantor {

// Stage 9.
void FindMostUsedDoor();

}  // namespace vantor
