// Reading and erasing files by host path, the lock of a directory, and the
// owner and size of an open file.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_path_posix.h"
#include "platform/error_numbers_posix.h"
#include "platform/link_trust_posix.h"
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

}  // namespace

// A directory is refused at the open with 5, as the host's system refuses
// to open one as a file, rather than at the first read. The entry is
// checked before the open and the file again after it: a regular file is
// opened without waiting, so that a FIFO swapped in meanwhile cannot hold
// the open, and what is read is the file whose names were checked.
int OpenForReading(std::string_view hostPath, FileHandle* file) {
  WalkedEntry entry;
  if (int error = WalkHostPath(hostPath, &entry); error != 0) return WalkError(error);
  if (int error = FollowFinalLinks(&entry); error != 0) return WalkError(error);
  if (entry.NamesDirectory()) return ErrorNumberFromErrno(EISDIR);
  struct stat info;
  if (::fstatat(entry.directory, entry.name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return ErrorNumberFromErrno(errno);
  }
  if (S_ISLNK(info.st_mode)) return 2;  // a link that leads to nothing
  if (S_ISDIR(info.st_mode)) return ErrorNumberFromErrno(EISDIR);
  if (!ReadableInput(info)) {
    return FailBecause(5, "not a regular file, nor a FIFO of the run's user");
  }
  if (int error = CheckHardLinkTrustIn(entry.directory, info); error != 0) return WalkError(error);
  int waitless = S_ISREG(info.st_mode) ? O_NONBLOCK : 0;
  int fd = ::openat(entry.directory, entry.name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | waitless);
  // A signal while the open waits (a pipe that no writer opens) goes back
  // to the caller, which acts on it and opens again: the writer may never
  // come.
  if (fd < 0 && errno == EINTR) return kInterrupted;
  if (fd < 0) return ErrorNumberFromErrno(errno == ELOOP ? EPERM : errno);
  struct stat opened;
  if (::fstat(fd, &opened) != 0 || !ReadableInput(opened) ||
      S_ISREG(opened.st_mode) != S_ISREG(info.st_mode)) {
    ::close(fd);
    return FailBecause(5, "not a regular file, nor a FIFO of the run's user");
  }
  if (int error = CheckHardLinkTrustIn(entry.directory, opened); error != 0) {
    ::close(fd);
    return WalkError(error);
  }
  if (waitless != 0) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  *file = fd;
  return 0;
}

int ReadBytes(FileHandle file, void* buffer, std::size_t capacity, std::size_t* got) {
  ssize_t n = ::read(file, buffer, capacity);
  if (n >= 0) {
    *got = static_cast<std::size_t>(n);
    return 0;
  }
  // A signal while the read waits (the log is a pipe whose writer is slow)
  // goes back to the caller, which acts on it and reads again: the data may
  // never come. The open above does the same.
  if (errno == EINTR) return kInterrupted;
  return ErrorNumberFromErrno(errno);
}

int CloseReading(FileHandle file) { return ::close(file) == 0 ? 0 : ErrorNumberFromErrno(errno); }

std::int64_t SizeOfOpenFile(FileHandle file) {
  struct stat info;
  if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return info.st_size;
}

namespace {

// The directory itself is the entry this operation uses.
void RecordDirectoryOfLastOperation() {
  std::string_view entry = PathOfLastOperation();
  std::size_t slash = entry.rfind('/');
  if (slash == std::string_view::npos) return;
  PosixPath directory;
  bool fits = directory.Append(entry.substr(0, slash == 0 ? 1 : slash));
  (void)fits;  // shorter than the entry
  RecordLastOperation(directory);
}

// One try at the lock of the open directory `fd`: 0, kLockHeld or an errno
// value. A file system without locks counts as locked: the run goes on
// without one, in the directory it reached all the same.
int LockOnce(int fd) {
  int error = 0;
  do {
    error = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
  } while (error == EINTR);
  if (error == EWOULDBLOCK) return kLockHeld;
  return error == ENOLCK || error == EOPNOTSUPP ? 0 : error;
}

// Keeps the locked `fd`, checked as `info`, for the rest of the process,
// and holds its directory as the text directory.
int KeepLocked(int fd, const struct stat& info, WalkedDirectory* reached) {
  int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (held < 0) {
    int error = errno;
    ::close(fd);
    return ErrorNumberFromErrno(error);
  }
  HoldTextDirectory(reached, held);
  if (lockedDirectory >= 0) ::close(lockedDirectory);
  lockedDirectory = fd;
  lockedDevice = info.st_dev;
  lockedInode = info.st_ino;
  return 0;
}

}  // namespace

int TryLockDirectoryOf(std::string_view hostPath) {
  WalkedEntry entry;
  WalkedDirectory reached;
  if (int error = WalkHostPath(hostPath, &entry, &reached); error != 0) {
    return error == ENOENT || error == ENOTDIR ? 0 : WalkError(error);
  }
  if (!entry.NamesDirectory()) RecordDirectoryOfLastOperation();
  int fd = ::openat(entry.directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return ErrorNumberFromErrno(errno);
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
  int locked = LockOnce(fd);
  if (locked != 0) {
    ::close(fd);
    return locked == kLockHeld ? kLockHeld : ErrorNumberFromErrno(locked);
  }
  return KeepLocked(fd, info, &reached);
}

// The entry itself is removed: a link, not what it leads to; an entry of
// many names only where it may be used (link_trust_posix.h).
int EraseFile(std::string_view hostPath) {
  WalkedEntry entry;
  if (int error = WalkHostPath(hostPath, &entry); error != 0) return WalkError(error);
  if (entry.NamesDirectory()) return ErrorNumberFromErrno(EISDIR);
  struct stat info;
  if (::fstatat(entry.directory, entry.name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (int error = CheckHardLinkTrustIn(entry.directory, info); error != 0) {
      return WalkError(error);
    }
  }
  return ::unlinkat(entry.directory, entry.name, 0) == 0 ? 0 : ErrorNumberFromErrno(errno);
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
