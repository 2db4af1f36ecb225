/*
 * Translates errno values into the program's error numbers and remembers the latest failure in
 * file-wide variables, so that its reason can be asked for afterwards. ErrorNumberFromErrno and
 * FailBecause both overwrite that record. ReasonOfFailure reads it, so it has to be called before
 * another failure takes its place.
 */
#include "platform/error_numbers_posix.h"

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

namespace vantor::platform {

namespace {

// The latest failure: the number it gave, and its errno or own reason.
int failedNumber = 0;
int failedErrno = 0;
char failedReason[1024];
std::size_t failedReasonLength = 0;  // 0: the errno's words

int Number(int errnoValue, bool onWrite) {
  switch (errnoValue) {
    case 0:
      return 0;
    case ENOENT:
      return 2;  // the callers tell a missing directory (3) apart themselves
    case ENOTDIR:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EBUSY:
    case ETXTBSY:
    case EISDIR:
      return 5;
    case EROFS:
      return 150;  // the write-protected disk
    case EIO:
      return 162;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return onWrite ? 101 : errnoValue;
    default:
      return errnoValue;
  }
}

}  // namespace

int ErrorNumberFromErrno(int errnoValue, bool onWrite) {
  int number = Number(errnoValue, onWrite);
  // A success leaves the record as it was.
  if (number != 0) {
    failedNumber = number;
    failedErrno = errnoValue;
    failedReasonLength = 0;
  }
  return number;
}

int FailBecause(int errorNumber, std::string_view reason) {
  failedNumber = errorNumber;
  failedErrno = 0;
  failedReasonLength = reason.size() < sizeof failedReason ? reason.size() : sizeof failedReason;
  std::memcpy(failedReason, reason.data(), failedReasonLength);
  return errorNumber;
}

// Answers only for the latest failure's number: after EACCES gave 5, asking about 2 yields an
// empty view. A reason kept by FailBecause is viewed in the shared buffer, which the next such
// call overwrites.
std::string_view ReasonOfFailure(int errorNumber) {
  if (errorNumber == 0 || errorNumber != failedNumber) return {};
  if (failedReasonLength != 0) return {failedReason, failedReasonLength};
  return std::strerror(failedErrno);
}

}  // namespace vantor::platform
