/*
 * Builds the results that report a failure, each carrying its own code, reason and path instead of
 * leaving them in shared state. SystemFailure derives the code from the errno through CodeOfErrno
 * and takes the words from strerror. OwnFailure takes code and words from its caller.
 */
#include "platform/failures_posix.h"

#include <cerrno>
#include <cstring>

namespace vantor::platform {

ErrorCode CodeOfErrno(int errnoValue, Writing writing) {
  switch (errnoValue) {
    case 0:
      return ErrorCode::kNone;
    case ENOENT:
      return ErrorCode::kFileNotFound;  // the callers tell a missing directory apart themselves
    case ENOTDIR:
      return ErrorCode::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return ErrorCode::kNoHandleLeft;
    case EACCES:
    case EPERM:
    case EBUSY:
    case ETXTBSY:
    case EISDIR:
      return ErrorCode::kAccessDenied;
    case EROFS:
      return ErrorCode::kWriteProtected;
    case EIO:
      return ErrorCode::kDeviceFault;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return writing == Writing::kYes ? ErrorCode::kDiskFull : ErrorCode::kSystem;
    default:
      // Unlisted values such as ELOOP all become kSystem; SystemFailure keeps the errno in
      // systemError, which still tells them apart.
      return ErrorCode::kSystem;
  }
}

OperationResult SystemFailure(int errnoValue, std::string_view path, Writing writing) {
  OperationResult result;
  result.code = CodeOfErrno(errnoValue, writing);
  result.systemError = errnoValue;
  result.reason.Assign(std::strerror(errnoValue));
  result.path.Assign(path);
  return result;
}

OperationResult OwnFailure(ErrorCode code, std::string_view reason, std::string_view path) {
  OperationResult result = ResultOf(code, path);
  result.reason.Assign(reason);
  return result;
}

}  // namespace vantor::platform
