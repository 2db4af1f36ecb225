#include "runtime/host_files.h"

#include <cstdint>

namespace vantor {

namespace {

// The lock of a directory is tried again every so often; the operator is
// told of the wait after a second, and the run gives up after a minute,
// far above the time of any real run that holds it.
constexpr std::uint16_t kLockRetryMilliseconds = 100;
constexpr std::int64_t kLockTellMilliseconds = 1000;
constexpr std::int64_t kLockGiveUpMilliseconds = 60000;
// The host's error number for a lock violation.
constexpr int kLockViolation = 33;

// An operation cut short by a user break ends the run as the break does.
void FailIfError(int errorNumber, FailureSite site) {
  if (errorNumber == 0) return;
  ActOnPendingBreak();
  RunFailureReport(errorNumber, site);
}

}  // namespace

int OpenForReadingActingOnSignals(std::string_view hostPath, FileHandle* file) {
  for (;;) {
    ActOnPendingBreak();
    int error = platform::OpenForReading(hostPath, file);
    if (error != platform::kInterrupted) return error;
  }
}

FileHandle OpenForReadingOrFail(std::string_view hostPath, FailureSite site) {
  FileHandle file = platform::kNoFile;
  FailIfError(OpenForReadingActingOnSignals(hostPath, &file), site);
  return file;
}

FileHandle OpenCommittedOrFail(std::string_view hostPath, FailureSite site) {
  ActOnPendingBreak();
  FileHandle file = platform::kNoFile;
  FailIfError(platform::OpenCommittedForReading(hostPath, &file), site);
  return file;
}

// A read cut short by a signal that does not end the run (a stop, a resize)
// is made again once the signal is acted on.
std::size_t ReadOrFail(FileHandle file, void* buffer, std::size_t capacity, FailureSite site) {
  for (;;) {
    ActOnPendingBreak();
    std::size_t got = 0;
    int error = platform::ReadBytes(file, buffer, capacity, &got);
    if (error == platform::kInterrupted) continue;
    FailIfError(error, site);
    return got;
  }
}

void CloseReadingOrFail(FileHandle file, FailureSite site) {
  FailIfError(platform::CloseReading(file), site);
}

FileHandle CreateOrFail(std::string_view hostPath, FailureSite site) {
  ActOnPendingBreak();
  FileHandle file = platform::kNoFile;
  FailIfError(platform::CreateReplacing(hostPath, &file), site);
  return file;
}

void WriteOrFail(FileHandle file, std::string_view bytes, FailureSite site) {
  ActOnPendingBreak();
  FailIfError(platform::WriteBytes(file, bytes.data(), bytes.size()), site);
}

void CommitOrFail(FileHandle file, FailureSite site) {
  ActOnPendingBreak();
  FailIfError(platform::CommitCreated(file), site);
}

void EraseOrFail(std::string_view hostPath, FailureSite site) {
  ActOnPendingBreak();
  FailIfError(platform::EraseFile(hostPath), site);
}

std::string_view DirectoryOfEntry(std::string_view path) {
  std::size_t separator = path.find_last_of("/\\");
  if (separator == std::string_view::npos) return ".";
  return path.substr(0, separator == 0 ? 1 : separator);
}

void LockDirectoryOfFile(std::string_view hostPath, FailureSite site) {
  const std::int64_t start = platform::MonotonicMilliseconds();
  bool told = false;
  for (;;) {
    ActOnPendingBreak();
    int result = platform::TryLockDirectoryOf(hostPath);
    if (result != platform::kLockHeld) {
      FailIfError(result, site);
      return;
    }
    std::int64_t waited = platform::MonotonicMilliseconds() - start;
    if (waited >= kLockGiveUpMilliseconds) RunFailureReport(kLockViolation, site);
    if (!told && waited >= kLockTellMilliseconds) {
      std::string_view entry = platform::PathOfLastOperation();
      HostPath line("vantor: waiting for the lock of ");
      line.Append(DirectoryOfEntry(entry.empty() ? hostPath : entry));
      line.Append(", held by another process");
      platform::WriteErrorLine(line);
      told = true;
    }
    platform::Pause(kLockRetryMilliseconds);
  }
}

}  // namespace vantor
