// The codes of a failed file or directory operation, each with the host's
// error number that the failure report shows and ends the run with, and the
// words the operator's line gives when neither the system nor the platform
// said why. The platform gives these codes (translated from errno in one
// place); the program's own failures (a short record, a lock held for a
// minute) use them too.
//
// A new code gets a name in ErrorCode and a row below, in the same order;
// the compiler checks the order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace vantor {

enum class ErrorCode : std::uint8_t {
  kNone,            // the operation succeeded
  kFileNotFound,    // a file to be opened or erased does not exist
  kPathNotFound,    // a directory named in the path does not exist
  kNoHandleLeft,    // no file handle is left
  kAccessDenied,    // a read-only or locked file, a link of another account, ...
  kNoSuchDrive,     // a change of directory names a drive that no table maps
  kLockViolation,   // another process holds the lock
  kShortRecord,     // a record read ended before the record was complete
  kDiskFull,        // a write stored fewer bytes than it was given
  kWriteProtected,  // the write-protected disk: a read-only file system
  kDeviceFault,     // the device's general failure: an I/O error
  kInterrupted,     // a signal cut the wait short; the caller acts on it and tries again
  kSystem,          // any other: the system's own error code is the number
  Count,            // not a code: the number of them
};

// The number 0 stands for the system's own error code (kSystem).
struct ErrorCodeRow {
  ErrorCode code;
  int number;
  std::string_view words;
};

inline constexpr ErrorCodeRow kErrorCodes[] = {
    {ErrorCode::kNone, 0, ""},
    {ErrorCode::kFileNotFound, 2, "No such file or directory"},
    {ErrorCode::kPathNotFound, 3, "No such file or directory"},
    {ErrorCode::kNoHandleLeft, 4, "Too many open files"},
    {ErrorCode::kAccessDenied, 5, "Permission denied"},
    {ErrorCode::kNoSuchDrive, 15, "no drive table maps the drive"},
    {ErrorCode::kLockViolation, 33, "another process has held the lock for a minute"},
    {ErrorCode::kShortRecord, 100, "the file ended before the record was complete"},
    {ErrorCode::kDiskFull, 101, "No space left on device"},
    {ErrorCode::kWriteProtected, 150, "Read-only file system"},
    {ErrorCode::kDeviceFault, 162, "Input/output error"},
    // Never reported: the caller acts on the signal (a break ends the run
    // with the break's 255) and calls again.
    {ErrorCode::kInterrupted, 255, "Interrupted system call"},
    {ErrorCode::kSystem, 0, "the system refused"},
};

constexpr bool ErrorCodesInOrder() {
  std::size_t i = 0;
  for (const ErrorCodeRow& row : kErrorCodes) {
    if (static_cast<std::size_t>(row.code) != i++) return false;
  }
  return true;
}

static_assert(std::size(kErrorCodes) == static_cast<std::size_t>(ErrorCode::Count),
              "an error code has no row in kErrorCodes");
static_assert(ErrorCodesInOrder(), "a row of kErrorCodes stands out of ErrorCode's order");

constexpr const ErrorCodeRow& RowOf(ErrorCode code) {
  return kErrorCodes[static_cast<std::size_t>(code)];
}

// The host's error number of `code`; `systemError` is the system's own code
// behind it, the number of kSystem.
constexpr int ErrorNumberOf(ErrorCode code, int systemError) {
  return code == ErrorCode::kSystem ? systemError : RowOf(code).number;
}

// What the operator's line says of `code` when nothing more is known.
constexpr std::string_view DefaultWordsOf(ErrorCode code) { return RowOf(code).words; }

}  // namespace vantor
