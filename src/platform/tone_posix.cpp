// Tones on the PC speaker of the Linux console, and their exact waits. On other terminals (an
// emulator, ssh) the tones are silent and their waits kept; without a
// terminal there are neither (see OutputTakesTheScreen).
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/platform.h"
#include "platform/terminal_posix.h"

namespace vantor::platform {

namespace {

// The speaker's clock: KIOCSOUND takes a divisor of it.
constexpr unsigned long kSpeakerClockHz = 1193182;

enum class Speaker { kUntried, kWorks, kSilent };
Speaker speaker = Speaker::kUntried;

// Only a Linux virtual console answers KDGKBTYPE; asking first keeps the
// sound ioctl away from descriptors that might read its number otherwise.
bool IsLinuxConsole() {
  char keyboardType = 0;
  return ::isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, KDGKBTYPE, &keyboardType) == 0;
}

void Sound(unsigned long divisor) {
  if (speaker == Speaker::kSilent) return;
  if (speaker == Speaker::kUntried && !IsLinuxConsole()) {
    speaker = Speaker::kSilent;
    return;
  }
  // Refused without the console's permission (not its owner, no capability).
  speaker = ::ioctl(STDOUT_FILENO, KIOCSOUND, divisor) == 0 ? Speaker::kWorks : Speaker::kSilent;
}

}  // namespace

void StartTone(std::uint16_t hertz) {
  if (!OutputTakesTheScreen()) return;
  Sound(hertz == 0 ? 0 : kSpeakerClockHz / hertz);
}

void StopTone() {
  if (speaker == Speaker::kWorks) Sound(0);
}

void Beep() {
  if (::isatty(STDOUT_FILENO)) {
    ssize_t ignored = ::write(STDOUT_FILENO, "\a", 1);
    (void)ignored;
  }
}

// Sleeps to an absolute deadline, so a signal that interrupts the sleep
// neither shortens nor lengthens it.
void Wait(std::uint16_t milliseconds) {
  if (milliseconds == 0 || !OutputTakesTheScreen()) return;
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

}  // namespace vantor::platform
