// The current directory and drive.
#include <unistd.h>

#include <cerrno>

#include "platform/dos_path_posix.h"
#include "platform/error_numbers_posix.h"
#include "platform/platform.h"

namespace vantor::platform {

namespace {

// A directory that cannot be reached is "path not found" (3), however the
// system says it.
int ChangeTo(const PosixPath& path, int missingError) {
  if (::chdir(path.CString()) == 0) return 0;
  return errno == ENOENT || errno == ENOTDIR ? missingError : ErrorNumberFromErrno(errno);
}

}  // namespace

int GetCurrentDirectory(HostPath* directory) {
  PosixPath current;
  if (::getcwd(current.bytes, PosixPath::kCapacity) == nullptr) return ErrorNumberFromErrno(errno);
  std::string_view text(current.bytes);
  if (text.size() > HostPath::kCapacity) return ErrorNumberFromErrno(ENAMETOOLONG);
  directory->Assign(text);
  return 0;
}

int ChangeDirectory(std::string_view hostPath) {
  PosixPath path;
  PathStatus status = TranslateHostPath(hostPath, &path);
  if (status != PathStatus::kOk) return PathStatusError(status, true);
  return ChangeTo(path, 3);
}

// A drive whose link leads nowhere does not exist either: 15.
int ChangeToDrive(char letter) {
  PosixPath root;
  PathStatus status = DriveRoot(letter, &root);
  RecordLastOperation(root);
  if (status != PathStatus::kOk) return PathStatusError(status, true);
  int error = ChangeTo(root, 15);
  return error == 15 ? FailBecause(15, DriveReason()) : error;
}

}  // namespace vantor::platform
