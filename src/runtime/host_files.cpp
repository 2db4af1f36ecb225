#include "runtime/host_files.h"

namespace vantor {

namespace {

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

FileHandle CreateOrFail(std::string_view hostPath, FailureSite site, bool ownTemporary) {
  ActOnPendingBreak();
  FileHandle file = platform::kNoFile;
  FailIfError(platform::CreateReplacing(hostPath, &file, ownTemporary), site);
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

void LockDirectoryOfFile(std::string_view hostPath) {
  for (;;) {
    ActOnPendingBreak();
    if (platform::TryLockDirectoryOf(hostPath) != platform::kLockHeld) return;
    platform::Wait(20);
  }
}

}  // namespace vantor
