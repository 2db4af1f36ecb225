// The operator's line on standard error when the break key ends the run:
// what of the run was written by then. Every end by the break key tells it
// through this one place.
#pragma once

#include <string_view>

namespace vantor {

inline std::string_view InterruptedLine() {
  return "vantor: interrupted; no bulletin of this run was written";
}

}  // namespace vantor
