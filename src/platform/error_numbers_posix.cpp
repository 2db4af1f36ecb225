#include "platform/error_numbers_posix.h"

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

namespace vantor::platform {

namespace {

// The latest failure: the number it gave, and its errno or own reason.
int failedNumber = 0;
int failedErrno = 0;
const char* failedReason = nullptr;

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
  if (number != 0) {
    failedNumber = number;
    failedErrno = errnoValue;
    failedReason = nullptr;
  }
  return number;
}

int FailBecause(int errorNumber, const char* reason) {
  failedNumber = errorNumber;
  failedErrno = 0;
  failedReason = reason;
  return errorNumber;
}

std::string_view ReasonOfFailure(int errorNumber) {
  if (errorNumber == 0 || errorNumber != failedNumber) return {};
  if (failedReason != nullptr) return failedReason;
  return std::strerror(failedErrno);
}

}  // namespace vantor::platform
