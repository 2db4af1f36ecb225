// Tones on the PC speaker of the Linux console. Elsewhere (a terminal
// emulator, ssh, a pipe) the tones are silent; their waits are kept.
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/platform.h"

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

void StartTone(std::uint16_t hertz) { Sound(hertz == 0 ? 0 : kSpeakerClockHz / hertz); }

void StopTone() {
  if (speaker == Speaker::kWorks) Sound(0);
}

void Beep() {
  if (::isatty(STDOUT_FILENO)) {
    ssize_t ignored = ::write(STDOUT_FILENO, "\a", 1);
    (void)ignored;
  }
}

}  // namespace vantor::platform
