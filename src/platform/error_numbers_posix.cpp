#include <cerrno>

#include "platform/platform.h"

namespace vantor::platform {

int ErrorNumberFromErrno(int errnoValue, bool onWrite) {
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

}  // namespace vantor::platform
