/*
 * Wraps the platform's file operations so that a caller gets a result or the run ends. The
 * platform returns an error number, 0 for success, and gives handles and counts through pointers;
 * FailIfError turns any other number into a failure report at the caller's site.
 * LockDirectoryOfFile takes no site and tries again instead.
 */
#include "run/host_files.h"

namespace vantor {

namespace {

// An operation cut short by a user break ends the run as the break does.
void FailIfError(int errorNumber, FailureSite site) {
  if (errorNumber == 0) return;
  ActOnPendingBreak();
  RunFailureReport(errorNumber, site);
}

}  // namespace

FileHandle OpenForReadingOrFail(std::string_view hostPath, FailureSite site) {
  ActOnPendingBreak();
  FileHandle file = platform::kNoFile;
  FailIfError(platform::OpenForReading(hostPath, &file), site);
  return file;
}

FileHandle OpenCommittedOrFail(std::string_view hostPath, FailureSite site) {
  ActOnPendingBreak();
  FileHandle file = platform::kNoFile;
  FailIfError(platform::OpenCommittedForReading(hostPath, &file), site);
  return file;
}

std::size_t ReadOrFail(FileHandle file, void* buffer, std::size_t capacity, FailureSite site) {
  ActOnPendingBreak();
  std::size_t got = 0;
  FailIfError(platform::ReadBytes(file, buffer, capacity, &got), site);
  return got;
}

// Unlike the other wrappers, it does not look for a break before the call, only when the close
// fails.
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

void LockDirectoryOfFile(std::string_view hostPath) {
  do {
    // Checked again before each try, so that a user break can end the wait.
    ActOnPendingBreak();
  } while (platform::LockDirectoryOf(hostPath) != 0);
}

}  // namespace vantor
