// The one way the process ends.
#include <cstdlib>

#include "platform/platform.h"
#include "platform/terminal_posix.h"

namespace vantor::platform {

void EndProcess(const ScreenModel& screen, int exitCode) {
  AbandonAllCreated();
  StopTone();
  FinishConsole(screen);
  std::_Exit(exitCode & 0xFF);
}

}  // namespace vantor::platform
