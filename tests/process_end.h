// Runs a piece of the program in-process and tells how it ended: the exit
// code when it ended the process (through the double), nothing when it
// returned.
#pragma once

#include <optional>

#include "platform_double.h"

namespace vantor::test {

template <typename Action>
std::optional<int> ExitCodeOf(Action action) {
  try {
    action();
  } catch (const ProcessEnded& ended) {
    return ended.exitCode;
  }
  return std::nullopt;
}

}  // namespace vantor::test
