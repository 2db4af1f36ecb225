// The current directory and drive: a change of directory is a walk of the
// host path, as every path is walked, then a change to the handle it
// reached.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_path_posix.h"
#include "platform/failures_posix.h"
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

OperationResult ChangeTo(int directory, std::string_view shown) {
  OperationResult result;
  if (::fchdir(directory) != 0) result = SystemFailure(errno, shown);
  ::close(directory);
  return result;
}

}  // namespace

OperationResult HoldCurrentDirectory(DirectoryHandle* directory) {
  int handle = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return SystemFailure(errno, {});
  *directory = handle;
  return {};
}

OperationResult ReturnToDirectory(DirectoryHandle directory) { return ChangeTo(directory, {}); }

// A path that leads to nothing names no directory: kPathNotFound, with the
// reason, or kNoSuchDrive for a drive that no table maps.
OperationResult ChangeDirectory(std::string_view hostPath) {
  WalkedEntry entry;
  int error = WalkHostPath(hostPath, &entry);
  if (error == 0) error = FollowFinalLinks(&entry);
  int directory = -1;
  if (error == 0) error = OpenNamedDirectory(entry, &directory);
  if (error == ENOENT && entry.unmappedDrive) {
    return OwnFailure(ErrorCode::kNoSuchDrive, entry.driveWords, entry.shown);
  }
  if (error != 0) return WalkFailure(error, entry);
  return ChangeTo(directory, entry.shown);
}

// A drive whose link leads nowhere does not exist either: kNoSuchDrive.
OperationResult ChangeToDrive(char letter) {
  PosixPath root;
  FailureWords whyNone;
  PathStatus status = DriveRoot(letter, &root, &whyNone);
  HostPath shown;
  ShowAbsolute(root, &shown);
  switch (status.kind) {
    case PathStatus::kOkKind:
      break;
    case PathStatus::kUnmappedDriveKind:
      return OwnFailure(ErrorCode::kNoSuchDrive, whyNone, shown);
    case PathStatus::kUnreadableDirectoryKind:
      return SystemFailure(status.readErrno, shown);
    case PathStatus::kTooLongKind:
      return SystemFailure(ENAMETOOLONG, shown);
  }
  if (::chdir(root.CString()) == 0) return {};
  if (errno == ENOENT || errno == ENOTDIR)
    return OwnFailure(ErrorCode::kNoSuchDrive, whyNone, shown);
  return SystemFailure(errno, shown);
}

}  // namespace vantor::platform
