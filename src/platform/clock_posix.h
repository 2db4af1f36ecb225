// The monotonic clock as the console's throttle reads it.
#pragma once

#include <cstdint>

namespace vantor::platform {

// Milliseconds of the coarse monotonic clock: a few milliseconds of
// resolution, for the cost of a memory read.
std::int64_t CoarseMonotonicMilliseconds();

}  // namespace vantor::platform
