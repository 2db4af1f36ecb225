// The one way the process ends.
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/failures_posix.h"
#include "platform/platform.h"
#include "platform/terminal_posix.h"

namespace vantor::platform {

namespace {

// One line on standard error; nothing more can be done when that fails too.
void ReportScreenNotWritten(int errnoValue) {
  static constexpr char kPrefix[] = "vantor: the screen could not be written: ";
  char line[256];
  std::size_t length = sizeof kPrefix - 1;
  std::memcpy(line, kPrefix, length);
  const char* why = std::strerror(errnoValue);
  std::size_t whyLength = std::strlen(why);
  if (whyLength > sizeof line - length - 1) whyLength = sizeof line - length - 1;
  std::memcpy(line + length, why, whyLength);
  length += whyLength;
  line[length++] = '\n';
  ssize_t ignored = ::write(STDERR_FILENO, line, length);
  (void)ignored;
}

}  // namespace

// A screen that could not be written (a full device, a reader that has
// gone) is told on standard error. A run that would have ended well then
// ends with the write's error number; a run that failed keeps its own code.
void EndProcess(const ScreenModel& screen, int exitCode) {
  AbandonAllCreated();
  StopTone();
  int error = FinishConsole(screen);
  if (error != 0) {
    ReportScreenNotWritten(error);
    if ((exitCode & 0xFF) == 0) exitCode = ErrorNumberOf(CodeOfErrno(error, Writing::kYes), error);
  }
  WriteKeptErrorLines((exitCode & 0xFF) != 0);
  std::_Exit(exitCode & 0xFF);
}

void EndProcessWithoutScreen(int exitCode) {
  AbandonAllCreated();
  WriteKeptErrorLines((exitCode & 0xFF) != 0);
  std::_Exit(exitCode & 0xFF);
}

}  // namespace vantor::platform
