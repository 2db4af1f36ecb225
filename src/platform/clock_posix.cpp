// Time: the local date, the coarse clock of the console throttle, and the
// exact waits of the tones.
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

// Sleeps to an absolute deadline, so a signal that interrupts the sleep
// neither shortens nor lengthens it.
void Wait(std::uint16_t milliseconds) {
  if (milliseconds == 0) return;
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += milliseconds / 1000;
  deadline.tv_nsec += (milliseconds % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

LocalDate TodaysDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace vantor::platform
