// Reading and erasing files by host path, the lock of a directory, and the
// owner and size of an open file.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/failures_posix.h"
#include "platform/path_walk_posix.h"
#include "platform/platform.h"

namespace vantor::platform {

namespace {

// The directory whose lock this process holds, and which one it is.
int lockedDirectory = -1;
dev_t lockedDevice = 0;
ino_t lockedInode = 0;

// What an input may be: a regular file of any owner, or a FIFO of this
// user (a log fed through a pipe). A device or another account's FIFO
// would read forever or block the run at another's will.
bool ReadableInput(const struct stat& info) {
  return S_ISREG(info.st_mode) || (S_ISFIFO(info.st_mode) && info.st_uid == ::geteuid());
}

constexpr std::string_view kNoInput = "not a regular file, nor a FIFO of the run's user";

}  // namespace

// A directory is refused at the open with 5, as the host's system refuses
// to open one as a file, rather than at the first read. The entry is
// checked before the open and the file again after it: a regular file is
// opened without waiting, so that a FIFO swapped in meanwhile cannot hold
// the open.
OperationResult OpenForReading(std::string_view hostPath, FileHandle* file) {
  WalkedEntry entry;
  if (int error = WalkHostPath(hostPath, &entry); error != 0) return WalkFailure(error, entry);
  if (int error = FollowFinalLinks(&entry); error != 0) return WalkFailure(error, entry);
  const HostPath& shown = entry.shown;
  if (entry.NamesDirectory()) return SystemFailure(EISDIR, shown);
  struct stat info;
  if (::fstatat(entry.directory, entry.name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return SystemFailure(errno, shown);
  }
  // A link that leads to nothing.
  if (S_ISLNK(info.st_mode)) return ResultOf(ErrorCode::kFileNotFound, shown);
  if (S_ISDIR(info.st_mode)) return SystemFailure(EISDIR, shown);
  if (!ReadableInput(info)) return OwnFailure(ErrorCode::kAccessDenied, kNoInput, shown);
  int waitless = S_ISREG(info.st_mode) ? O_NONBLOCK : 0;
  int fd = ::openat(entry.directory, entry.name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | waitless);
  // A signal while the open waits (a pipe that no writer opens) goes back
  // to the caller, which acts on it and opens again: the writer may never
  // come.
  if (fd < 0 && errno == EINTR) return ResultOf(ErrorCode::kInterrupted, shown);
  if (fd < 0) return SystemFailure(errno == ELOOP ? EPERM : errno, shown);
  struct stat opened;
  if (::fstat(fd, &opened) != 0 || !ReadableInput(opened) ||
      S_ISREG(opened.st_mode) != S_ISREG(info.st_mode)) {
    ::close(fd);
    return OwnFailure(ErrorCode::kAccessDenied, kNoInput, shown);
  }
  if (waitless != 0) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  file->descriptor = fd;
  file->path = shown;
  return ResultOf(ErrorCode::kNone, shown);
}

OperationResult ReadBytes(const FileHandle& file, void* buffer, std::size_t capacity,
                          std::size_t* got) {
  ssize_t n = ::read(file.descriptor, buffer, capacity);
  if (n >= 0) {
    *got = static_cast<std::size_t>(n);
    return {};
  }
  // A signal while the read waits (the log is a pipe whose writer is slow)
  // goes back to the caller, which acts on it and reads again: the data may
  // never come. The open above does the same.
  if (errno == EINTR) return ResultOf(ErrorCode::kInterrupted, file.path);
  return SystemFailure(errno, file.path);
}

OperationResult CloseReading(const FileHandle& file) {
  if (::close(file.descriptor) == 0) return {};
  return SystemFailure(errno, file.path);
}

std::int64_t SizeOfOpenFile(const FileHandle& file) {
  struct stat info;
  if (::fstat(file.descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return info.st_size;
}

namespace {

// The directory of the entry shown as `entry`.
HostPath DirectoryShown(std::string_view entry) {
  std::size_t slash = entry.rfind('/');
  if (slash == std::string_view::npos) return entry;
  return entry.substr(0, slash == 0 ? 1 : slash);
}

// What LockOnce gives when another process holds the lock.
constexpr int kHeld = -1;

// One try at the lock of the open directory `fd`: 0, kHeld or an errno
// value. A file system without locks counts as locked: the run goes on
// without one, in the directory it reached all the same.
int LockOnce(int fd) {
  int error = 0;
  do {
    error = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
  } while (error == EINTR);
  if (error == EWOULDBLOCK) return kHeld;
  return error == ENOLCK || error == EOPNOTSUPP ? 0 : error;
}

// Keeps the locked `fd`, checked as `info`, for the rest of the process,
// and holds its directory as the text directory. Gives 0 or an errno value.
int KeepLocked(int fd, const struct stat& info, WalkedDirectory* reached) {
  int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (held < 0) {
    int error = errno;
    ::close(fd);
    return error;
  }
  HoldTextDirectory(reached, held);
  if (lockedDirectory >= 0) ::close(lockedDirectory);
  lockedDirectory = fd;
  lockedDevice = info.st_dev;
  lockedInode = info.st_ino;
  return 0;
}

}  // namespace

OperationResult TryLockDirectoryOf(std::string_view hostPath) {
  WalkedEntry entry;
  WalkedDirectory reached;
  if (int error = WalkHostPath(hostPath, &entry, &reached); error != 0) {
    return error == ENOENT || error == ENOTDIR ? OperationResult{} : WalkFailure(error, entry);
  }
  HostPath directory = entry.NamesDirectory() ? entry.shown : DirectoryShown(entry.shown);
  int fd = ::openat(entry.directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return SystemFailure(errno, directory);
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    return SystemFailure(error, directory);
  }
  // A lock of the same directory through a second descriptor would be
  // refused to this process itself.
  if (lockedDirectory >= 0 && info.st_dev == lockedDevice && info.st_ino == lockedInode) {
    ::close(fd);
    return ResultOf(ErrorCode::kNone, directory);
  }
  int locked = LockOnce(fd);
  if (locked != 0) {
    ::close(fd);
    if (locked == kHeld) return ResultOf(ErrorCode::kLockViolation, directory);
    return SystemFailure(locked, directory);
  }
  if (int error = KeepLocked(fd, info, &reached); error != 0) {
    return SystemFailure(error, directory);
  }
  return ResultOf(ErrorCode::kNone, directory);
}

// The entry itself is removed: a link, not what it leads to.
OperationResult EraseFile(std::string_view hostPath) {
  WalkedEntry entry;
  if (int error = WalkHostPath(hostPath, &entry); error != 0) return WalkFailure(error, entry);
  if (entry.NamesDirectory()) return SystemFailure(EISDIR, entry.shown);
  if (::unlinkat(entry.directory, entry.name, 0) != 0) return SystemFailure(errno, entry.shown);
  return ResultOf(ErrorCode::kNone, entry.shown);
}

bool RootRunOverFileOfAnotherAccount(const FileHandle& file, AccountName* owner) {
  struct stat info;
  if (::geteuid() != 0 || ::fstat(file.descriptor, &info) != 0 || info.st_uid == 0) return false;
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
