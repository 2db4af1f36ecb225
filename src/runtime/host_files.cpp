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

// An operation cut short by a user break ends the run as the break does.
void FailIfFailed(const OperationResult& result, FailureSite site) {
  if (!result.Failed()) return;
  ActOnPendingBreak();
  RunFailureReport(result, site);
}

// A run as the board's account puts a file in the account's own group
// where the earlier file's group is not the account's to give: the operator
// is told, since the board may have read the file through that group.
void TellOfReplacedGroup(const FileHandle& file) {
  platform::ReplacedGroup replaced;
  if (!platform::GroupReplacedAtLastCommit(&replaced)) return;
  FailureLineText line("vantor: put in place ");
  AppendPrintable(line, file.path);
  line.Append(" with the group ");
  AppendDecimal(line, replaced.taken);
  line.Append(" of the run's user, as the earlier file's group ");
  AppendDecimal(line, replaced.earlier);
  line.Append(" cannot be kept by it");
  InformOperator(line);
}

}  // namespace

OperationResult OpenForReadingActingOnSignals(std::string_view hostPath, FileHandle* file,
                                              platform::PathForm form) {
  for (;;) {
    ActOnPendingBreak();
    OperationResult opened = platform::OpenForReading(hostPath, file, form);
    if (opened.code != ErrorCode::kInterrupted) return opened;
  }
}

FileHandle OpenForReadingOrFail(std::string_view hostPath, FailureSite site, ReadEntry* noted) {
  FileHandle file;
  OperationResult opened = OpenForReadingActingOnSignals(hostPath, &file);
  if (noted != nullptr && (!opened.Failed() || opened.code == ErrorCode::kFileNotFound ||
                           opened.code == ErrorCode::kPathNotFound)) {
    NoteOpenTried(*noted, opened, file);
  }
  FailIfFailed(opened, site);
  return file;
}

FileHandle OpenCommittedOrFail(std::string_view hostPath, FailureSite site) {
  ActOnPendingBreak();
  FileHandle file;
  FailIfFailed(platform::OpenCommittedForReading(hostPath, &file), site);
  return file;
}

// A read cut short by a signal that does not end the run (a stop, a resize)
// is made again once the signal is acted on.
std::size_t ReadOrFail(const FileHandle& file, void* buffer, std::size_t capacity,
                       FailureSite site) {
  for (;;) {
    ActOnPendingBreak();
    std::size_t got = 0;
    OperationResult read = platform::ReadBytes(file, buffer, capacity, &got);
    if (read.code == ErrorCode::kInterrupted) continue;
    FailIfFailed(read, site);
    return got;
  }
}

platform::InputPart ReadInputPartOrFail(const FileHandle& file, void* buffer, std::size_t capacity,
                                        FailureSite site) {
  for (;;) {
    ActOnPendingBreak();
    platform::InputPart part;
    OperationResult read = platform::ReadInputPart(file, buffer, capacity, &part);
    if (read.code == ErrorCode::kInterrupted) continue;
    FailIfFailed(read, site);
    return part;
  }
}

void SeekReadingOrFail(const FileHandle& file, std::int64_t offset, FailureSite site) {
  FailIfFailed(platform::SeekReading(file, offset), site);
}

void CloseReadingOrFail(const FileHandle& file, FailureSite site) {
  FailIfFailed(platform::CloseReading(file), site);
}

FileHandle CreateOrFail(std::string_view hostPath, FailureSite site, bool ownTemporary,
                        platform::PathForm form) {
  ActOnPendingBreak();
  FileHandle file;
  FailIfFailed(platform::CreateReplacing(hostPath, &file, ownTemporary, form), site);
  return file;
}

void WriteOrFail(const FileHandle& file, std::string_view bytes, FailureSite site) {
  ActOnPendingBreak();
  FailIfFailed(platform::WriteBytes(file, bytes.data(), bytes.size()), site);
}

void FinishOrFail(const FileHandle& file, FailureSite site) {
  ActOnPendingBreak();
  FailIfFailed(platform::FinishCreated(file), site);
}

void PutInPlaceOrFail(const FileHandle& file, FailureSite site, std::string_view afterReason) {
  OperationResult put = platform::PutCreatedInPlace(file);
  if (put.Failed()) RunFailureReport(put, site, afterReason);
  TellOfReplacedGroup(file);
}

void CommitOrFail(const FileHandle& file, FailureSite site) {
  ActOnPendingBreak();
  FailIfFailed(platform::CommitCreated(file), site);
  TellOfReplacedGroup(file);
}

void EraseOrFail(std::string_view hostPath, FailureSite site) {
  ActOnPendingBreak();
  FailIfFailed(platform::EraseFile(hostPath), site);
}

void EraseIfPresentOrFail(std::string_view hostPath, FailureSite site) {
  ActOnPendingBreak();
  OperationResult erased = platform::EraseFile(hostPath);
  if (erased.code != ErrorCode::kFileNotFound) FailIfFailed(erased, site);
}

namespace {

// Waits for the lock that `tryLock` tries once.
template <typename TryLock>
void WaitForLock(std::string_view hostPath, FailureSite site, TryLock tryLock) {
  const std::int64_t start = platform::MonotonicMilliseconds();
  bool told = false;
  for (;;) {
    ActOnPendingBreak();
    OperationResult tried = tryLock();
    if (tried.path.Empty()) tried.path.Assign(hostPath);
    if (tried.code != ErrorCode::kLockViolation) {
      FailIfFailed(tried, site);
      return;
    }
    std::int64_t waited = platform::MonotonicMilliseconds() - start;
    if (waited >= kLockGiveUpMilliseconds) RunFailureReport(tried, site);
    if (!told && waited >= kLockTellMilliseconds) {
      FailureLineText line("vantor: waiting for the lock of ");
      AppendPrintable(line, tried.path);
      line.Append(", held by another process");
      InformOperator(line);
      told = true;
    }
    platform::Pause(kLockRetryMilliseconds);
  }
}

}  // namespace

void LockDirectoryOfFile(std::string_view hostPath, FailureSite site) {
  WaitForLock(hostPath, site, [&] { return platform::TryLockDirectoryOf(hostPath); });
}

void LockSecondDirectoryOfFile(std::string_view path, platform::PathForm form, FailureSite site) {
  WaitForLock(path, site, [&] { return platform::TryLockSecondDirectoryOf(path, form); });
}

}  // namespace vantor
