// Runs a piece of the program in-process and tells how it ended: the exit
// code when it ended the run, nothing when it returned. The end is made as
// main makes it, through the double: the files still being created are
// abandoned and the end with or without the screen is recorded.
#pragma once

#include <optional>

#include "platform_double.h"
#include "runtime/run_end.h"

namespace vantor::test {

template <typename Action>
std::optional<int> ExitCodeOf(Action action) {
  try {
    action();
  } catch (const RunEnded& ended) {
    try {
      EndProcessAfterRun(ended);
    } catch (const RunEnded& processEnd) {
      return processEnd.exitCode;
    }
  }
  return std::nullopt;
}

}  // namespace vantor::test
