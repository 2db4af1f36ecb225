// Lines for the operator on standard error, and answers on standard output.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "platform/terminal_posix.h"

namespace vantor::platform {

namespace {

// The lines kept while the screen is mirrored to the terminal; what does not
// fit is dropped, the first lines (which tell the first failure) kept.
char keptLines[8192];
std::size_t keptLength = 0;

// Gives the errno of the write that failed, 0 when all went out.
int WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length != 0) {
    ssize_t n = ::write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

void WriteErrorLine(std::string_view line) {
  char text[1024];
  std::size_t length = line.size() < sizeof text - 1 ? line.size() : sizeof text - 1;
  std::memcpy(text, line.data(), length);
  text[length++] = '\n';
  if (!MirroringToTerminal()) {
    int ignored = WriteAll(STDERR_FILENO, text, length);
    (void)ignored;  // nothing more can be told when standard error fails too
    return;
  }
  if (length > sizeof keptLines - keptLength) return;
  std::memcpy(keptLines + keptLength, text, length);
  keptLength += length;
}

void WriteKeptErrorLines() {
  int ignored = WriteAll(STDERR_FILENO, keptLines, keptLength);
  (void)ignored;
  keptLength = 0;
}

int WriteStandardOutput(std::string_view bytes) {
  int error = WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
  return ErrorNumberFromErrno(error, true);
}

}  // namespace vantor::platform
