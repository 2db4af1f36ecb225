#include "runtime/host_files.h"

#include <cstdint>

#include "base/number_text.h"
#include "base/printable_text.h"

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
// The error numbers of a file, or a directory of its path, that is missing.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;

// The files open now, each with the entry it was opened as, so that a
// failed read or write names its own file whatever was opened since (the
// join reads each Temp file while it writes the combined one).
struct OpenFile {
  FileHandle handle = platform::kNoFile;
  HostPath path;
};
OpenFile openFiles[4];

void RememberOpened(FileHandle handle) {
  OpenFile* slot = &openFiles[0];  // a run never holds more; should it, the oldest goes
  for (OpenFile& open : openFiles) {
    if (open.handle == platform::kNoFile || open.handle == handle) {
      slot = &open;
      break;
    }
  }
  slot->handle = handle;
  slot->path.Assign(platform::PathOfLastOperation());
}

void ForgetOpened(FileHandle handle) {
  for (OpenFile& open : openFiles) {
    if (open.handle == handle) open.handle = platform::kNoFile;
  }
}

std::string_view PathOpenedAs(FileHandle handle) {
  for (const OpenFile& open : openFiles) {
    if (open.handle == handle && handle != platform::kNoFile) return open.path;
  }
  return {};
}

// An operation cut short by a user break ends the run as the break does.
void FailIfError(int errorNumber, FailureSite site, std::string_view path = {}) {
  if (errorNumber == 0) return;
  ActOnPendingBreak();
  RunFailureReport(errorNumber, site, path);
}

void FailOnFileIfError(int errorNumber, FailureSite site, FileHandle file) {
  if (errorNumber != 0) FailIfError(errorNumber, site, PathOpenedAs(file));
}

// A run as the board's account puts a file in the account's own group
// where the earlier file's group is not the account's to give: the operator
// is told, since the board may have read the file through that group.
void TellOfReplacedGroup(FileHandle file) {
  platform::ReplacedGroup replaced;
  if (!platform::GroupReplacedAtLastCommit(&replaced)) return;
  FailureLineText line("vantor: put in place ");
  AppendPrintable(line, PathOpenedAs(file));
  line.Append(" with the group ");
  AppendDecimal(line, replaced.taken);
  line.Append(" of the run's user, as the earlier file's group ");
  AppendDecimal(line, replaced.earlier);
  line.Append(" cannot be kept by it");
  InformOperator(line);
}

}  // namespace

int OpenForReadingActingOnSignals(std::string_view hostPath, FileHandle* file) {
  for (;;) {
    ActOnPendingBreak();
    int error = platform::OpenForReading(hostPath, file);
    if (error == 0) RememberOpened(*file);
    if (error != platform::kInterrupted) return error;
  }
}

FileHandle OpenForReadingOrFail(std::string_view hostPath, FailureSite site, ReadEntry* noted) {
  FileHandle file = platform::kNoFile;
  int error = OpenForReadingActingOnSignals(hostPath, &file);
  if (noted != nullptr && (error == 0 || error == kFileNotFound || error == kPathNotFound)) {
    NoteOpenTried(*noted, error, file);
  }
  FailIfError(error, site);
  return file;
}

FileHandle OpenCommittedOrFail(std::string_view hostPath, FailureSite site) {
  ActOnPendingBreak();
  FileHandle file = platform::kNoFile;
  FailIfError(platform::OpenCommittedForReading(hostPath, &file), site);
  RememberOpened(file);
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
    FailOnFileIfError(error, site, file);
    return got;
  }
}

platform::InputPart ReadInputPartOrFail(FileHandle file, void* buffer, std::size_t capacity,
                                        FailureSite site) {
  for (;;) {
    ActOnPendingBreak();
    platform::InputPart part;
    int error = platform::ReadInputPart(file, buffer, capacity, &part);
    if (error == platform::kInterrupted) continue;
    FailOnFileIfError(error, site, file);
    return part;
  }
}

void CloseReadingOrFail(FileHandle file, FailureSite site) {
  FailOnFileIfError(platform::CloseReading(file), site, file);
  ForgetOpened(file);
}

FileHandle CreateOrFail(std::string_view hostPath, FailureSite site, bool ownTemporary) {
  ActOnPendingBreak();
  FileHandle file = platform::kNoFile;
  FailIfError(platform::CreateReplacing(hostPath, &file, ownTemporary), site);
  RememberOpened(file);
  return file;
}

void WriteOrFail(FileHandle file, std::string_view bytes, FailureSite site) {
  ActOnPendingBreak();
  FailOnFileIfError(platform::WriteBytes(file, bytes.data(), bytes.size()), site, file);
}

void CommitOrFail(FileHandle file, FailureSite site) {
  ActOnPendingBreak();
  FailOnFileIfError(platform::CommitCreated(file), site, file);
  TellOfReplacedGroup(file);
  ForgetOpened(file);
}

void EraseOrFail(std::string_view hostPath, FailureSite site) {
  ActOnPendingBreak();
  FailIfError(platform::EraseFile(hostPath), site);
}

void LockDirectoryOfFile(std::string_view hostPath, FailureSite site) {
  const std::int64_t start = platform::MonotonicMilliseconds();
  bool told = false;
  for (;;) {
    ActOnPendingBreak();
    int result = platform::TryLockDirectoryOf(hostPath);
    std::string_view directory = platform::PathOfLastOperation();
    if (directory.empty()) directory = hostPath;
    if (result != platform::kLockHeld) {
      FailIfError(result, site, directory);
      return;
    }
    std::int64_t waited = platform::MonotonicMilliseconds() - start;
    if (waited >= kLockGiveUpMilliseconds) RunFailureReport(kLockViolation, site, directory);
    if (!told && waited >= kLockTellMilliseconds) {
      FailureLineText line("vantor: waiting for the lock of ");
      AppendPrintable(line, directory);
      line.Append(", held by another process");
      InformOperator(line);
      told = true;
    }
    platform::Pause(kLockRetryMilliseconds);
  }
}

}  // namespace vantor
