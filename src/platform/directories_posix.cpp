// The current directory and drive: a change of directory is a walk of the
// host path, as every path is walked, then a change to the handle it
// reached.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_path_posix.h"
#include "platform/error_numbers_posix.h"
#include "platform/path_walk_posix.h"
#include "platform/platform.h"

namespace vantor::platform {

namespace {

// The directory that `entry` names, after its final links: the one it
// stands in when it names that or has no name. Gives 0 or an errno value:
// ENOENT for nothing there, ENOTDIR for anything but a directory.
int OpenNamedDirectory(const WalkedEntry& entry, int* directory) {
  if (entry.NamesDirectory() || entry.name[0] == '\0') {
    *directory = ::fcntl(entry.directory, F_DUPFD_CLOEXEC, 0);
    return *directory < 0 ? errno : 0;
  }
  int handle = ::openat(entry.directory, entry.name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (handle < 0) return errno;
  struct stat info;
  int error = ::fstat(handle, &info) != 0 ? errno : 0;
  if (error == 0 && !S_ISDIR(info.st_mode)) error = S_ISLNK(info.st_mode) ? ENOENT : ENOTDIR;
  if (error != 0) {
    ::close(handle);
    return error;
  }
  *directory = handle;
  return 0;
}

int ChangeTo(int directory) {
  int error = ::fchdir(directory) == 0 ? 0 : ErrorNumberFromErrno(errno);
  ::close(directory);
  return error;
}

}  // namespace

int HoldCurrentDirectory(DirectoryHandle* directory) {
  int handle = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return ErrorNumberFromErrno(errno);
  *directory = handle;
  return 0;
}

int ReturnToDirectory(DirectoryHandle directory) { return ChangeTo(directory); }

// A path that leads to nothing names no directory: 3, with the reason, or
// 15 for a drive that no table maps.
int ChangeDirectory(std::string_view hostPath) {
  WalkedEntry entry;
  int error = WalkHostPath(hostPath, &entry);
  if (error == 0) error = FollowFinalLinks(&entry);
  int directory = -1;
  if (error == 0) error = OpenNamedDirectory(entry, &directory);
  if (error == ENOENT && WalkMetUnmappedDrive()) return FailBecause(15, DriveReason());
  if (error != 0) return WalkError(error);
  return ChangeTo(directory);
}

// A drive whose link leads nowhere does not exist either: 15.
int ChangeToDrive(char letter) {
  PosixPath root;
  PathStatus status = DriveRoot(letter, &root);
  RecordLastOperation(root);
  if (status != PathStatus::kOk) return PathStatusError(status, true);
  if (::chdir(root.CString()) == 0) return 0;
  if (errno == ENOENT || errno == ENOTDIR) return FailBecause(15, DriveReason());
  return ErrorNumberFromErrno(errno);
}

}  // namespace vantor::platform
