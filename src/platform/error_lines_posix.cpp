// Lines for the operator on standard error, and answers on standard output.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/failures_posix.h"
#include "platform/platform.h"
#include "platform/terminal_posix.h"

namespace vantor::platform {

namespace {

// Lines waiting to be written to standard error; what does not fit is
// dropped, the first lines (which tell the first failure) kept.
struct LineStore {
  char bytes[8192];
  std::size_t length = 0;

  void Keep(const char* line, std::size_t lineLength) {
    if (lineLength > sizeof bytes - length) return;
    std::memcpy(bytes + length, line, lineLength);
    length += lineLength;
  }
};

// The lines kept while the screen is mirrored to the terminal.
LineStore keptLines;
// The informing lines that quiet output holds back out of a terminal.
LineStore heldLines;
bool quiet = false;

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

void WriteToStandardError(const char* bytes, std::size_t length) {
  int ignored = WriteAll(STDERR_FILENO, bytes, length);
  (void)ignored;  // nothing more can be told when standard error fails too
}

void WriteHeldLines() {
  WriteToStandardError(heldLines.bytes, heldLines.length);
  heldLines.length = 0;
}

enum class LineKind { kError, kInforming };

void WriteLine(std::string_view line, LineKind kind) {
  char text[1024];
  std::size_t length = line.size() < sizeof text - 1 ? line.size() : sizeof text - 1;
  std::memcpy(text, line.data(), length);
  text[length++] = '\n';
  if (MirroringToTerminal()) {
    keptLines.Keep(text, length);
  } else if (kind == LineKind::kInforming && OutputQuiet()) {
    heldLines.Keep(text, length);
  } else {
    if (kind == LineKind::kError) WriteHeldLines();
    WriteToStandardError(text, length);
  }
}

}  // namespace

void WriteErrorLine(std::string_view line) { WriteLine(line, LineKind::kError); }

void WriteInformingLine(std::string_view line) { WriteLine(line, LineKind::kInforming); }

void MakeOutputQuiet() { quiet = true; }

bool OutputQuiet() { return quiet && !MirroringToTerminal(); }

void WriteKeptErrorLines(bool runFailed) {
  if (runFailed) {
    WriteHeldLines();
  } else {
    heldLines.length = 0;
  }
  WriteToStandardError(keptLines.bytes, keptLines.length);
  keptLines.length = 0;
}

OperationResult WriteStandardOutput(std::string_view bytes) {
  int error = WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
  if (error == 0) return {};
  return SystemFailure(error, {}, Writing::kYes);
}

}  // namespace vantor::platform
