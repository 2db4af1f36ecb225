// Time: the local date, the coarse clock of the console throttle, and the
// clock and pauses of the waits that are not tones.
#include "platform/clock_posix.h"

#include <cerrno>
#include <ctime>

#include "platform/platform.h"

namespace vantor::platform {

std::int64_t CoarseMonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::int64_t MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void Pause(std::uint16_t milliseconds) {
  timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR && !SignalPending()) {
  }
}

DateAndTime TodaysDateAndTime() {
  std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  return {LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
          static_cast<std::int64_t>(seconds)};
}

}  // namespace vantor::platform
