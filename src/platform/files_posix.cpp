// Reading and erasing files by host path, the lock of a directory, and the
// owner of an open file.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_path_posix.h"
#include "platform/platform.h"

namespace vantor::platform {

namespace {

int ErrorOfPathCall(const PosixPath& path, int errnoValue) {
  return errnoValue == ENOENT ? MissingEntryError(path) : ErrorNumberFromErrno(errnoValue);
}

// The directory whose lock this process holds, and which one it is.
int lockedDirectory = -1;
dev_t lockedDevice = 0;
ino_t lockedInode = 0;

}  // namespace

// A directory is refused at the open with 5, as the host's system refuses
// to open one as a file, rather than at the first read.
int OpenForReading(std::string_view hostPath, FileHandle* file) {
  PosixPath path;
  PathStatus status = TranslateHostPath(hostPath, &path);
  if (status != PathStatus::kOk) return PathStatusError(status, false);
  int fd = -1;
  do {
    fd = ::open(path.CString(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR && !SignalPending());
  // A signal while the open waits (a pipe that no writer opens) goes back
  // to the caller, which acts on it: the writer may never come.
  if (fd < 0 && errno == EINTR) return kInterrupted;
  if (fd < 0) return ErrorOfPathCall(path, errno);
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return ErrorNumberFromErrno(EISDIR);
  }
  *file = fd;
  return 0;
}

int ReadBytes(FileHandle file, void* buffer, std::size_t capacity, std::size_t* got) {
  for (;;) {
    ssize_t n = ::read(file, buffer, capacity);
    if (n >= 0) {
      *got = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno != EINTR) return ErrorNumberFromErrno(errno);
    // A signal while the read waits (the log is a pipe whose writer is
    // slow) goes back to the caller, which acts on it: the data may never
    // come. The open above does the same.
    if (SignalPending()) return kInterrupted;
  }
}

int CloseReading(FileHandle file) { return ::close(file) == 0 ? 0 : ErrorNumberFromErrno(errno); }

int TryLockDirectoryOf(std::string_view hostPath) {
  PosixPath path;
  PathStatus status = TranslateHostPath(hostPath, &path);
  // A path that leads nowhere is the creates' to report.
  if (status.kind == PathStatus::kUnreadableDirectoryKind) return PathStatusError(status, false);
  if (status != PathStatus::kOk) return 0;
  std::size_t slash = path.View().rfind('/');
  PosixPath directory;
  bool fits =
      directory.Append(slash == std::string_view::npos ? "." : path.View().substr(0, slash + 1));
  (void)fits;  // no longer than the path
  int fd = ::open(directory.CString(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? 0 : ErrorNumberFromErrno(errno);
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    return ErrorNumberFromErrno(error);
  }
  // A lock of the same directory through a second descriptor would be
  // refused to this process itself.
  if (lockedDirectory >= 0 && info.st_dev == lockedDevice && info.st_ino == lockedInode) {
    ::close(fd);
    return 0;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK || error == EINTR) return kLockHeld;
    // No locks on this file system: the run goes on without one.
    return error == ENOLCK || error == EOPNOTSUPP ? 0 : ErrorNumberFromErrno(error);
  }
  if (lockedDirectory >= 0) ::close(lockedDirectory);
  lockedDirectory = fd;
  lockedDevice = info.st_dev;
  lockedInode = info.st_ino;
  return 0;
}

int EraseFile(std::string_view hostPath) {
  PosixPath path;
  PathStatus status = TranslateHostPath(hostPath, &path);
  if (status != PathStatus::kOk) return PathStatusError(status, false);
  return ::unlink(path.CString()) == 0 ? 0 : ErrorOfPathCall(path, errno);
}

bool RootRunOverFileOfAnotherAccount(FileHandle file, AccountName* owner) {
  struct stat info;
  if (::geteuid() != 0 || ::fstat(file, &info) != 0 || info.st_uid == 0) return false;
  passwd entry{};
  passwd* found = nullptr;
  char strings[4096];
  owner->Assign({});
  if (::getpwuid_r(info.st_uid, &entry, strings, sizeof strings, &found) == 0 && found != nullptr &&
      found->pw_name != nullptr && *found->pw_name != '\0') {
    owner->Assign(found->pw_name);
    return true;
  }
  char digits[24];
  std::size_t length = 0;
  for (uid_t rest = info.st_uid; length == 0 || rest != 0; rest /= 10) {
    digits[length++] = static_cast<char>('0' + rest % 10);
  }
  while (length != 0) owner->Append(digits[--length]);
  return true;
}

}  // namespace vantor::platform
