// Reading and erasing files by host path, the lock of a directory, and the
// size of an open file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/failures_posix.h"
#include "platform/link_trust_posix.h"
#include "platform/path_walk_posix.h"
#include "platform/platform.h"

namespace vantor::platform {

namespace {

// A directory whose lock this process holds, and which one it is.
struct LockedDirectory {
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;

  bool Is(const struct stat& info) const {
    return fd >= 0 && info.st_dev == device && info.st_ino == inode;
  }
};
// The text directory's, and the second's.
LockedDirectory lockedText;
LockedDirectory lockedSecond;

// What an input may be: a regular file of any owner, or a FIFO of this
// user (a log fed through a pipe). A device or another account's FIFO
// would read forever or block the run at another's will.
bool ReadableInput(const struct stat& info) {
  return S_ISREG(info.st_mode) || (S_ISFIFO(info.st_mode) && info.st_uid == ::geteuid());
}

constexpr std::string_view kNoInput = "not a regular file, nor a FIFO of the run's user";
constexpr std::string_view kNoRegularFile = "not a regular file";

// The regular files open for reading, each read only up to the size it
// had when it was opened: a log that its writer appends to without end, or
// makes ever longer with holes, still ends. A FIFO is the run's user's
// own, and is read to its end.
struct OpenInput {
  int fd = -1;
  off_t end = 0;      // the size at the open
  off_t at = 0;       // the next byte to read
  off_t dataEnd = 0;  // where the data that `at` stands in ends; at `at`: not known yet
};
constexpr int kMaxOpenInputs = 4;
OpenInput openInputs[kMaxOpenInputs];

OpenInput* FindInput(int fd) {
  for (OpenInput& input : openInputs) {
    if (input.fd == fd && fd >= 0) return &input;
  }
  return nullptr;
}

// Without a slot the file is read as a FIFO is, to its end. A slot left
// with the same descriptor (closed otherwise than by CloseReading) is
// taken first.
void NoteInput(int fd, off_t size) {
  OpenInput* slot = FindInput(fd);
  for (OpenInput& input : openInputs) {
    if (slot == nullptr && input.fd < 0) slot = &input;
  }
  if (slot != nullptr) *slot = OpenInput{fd, size, 0, 0};
}

// Reads from `input` at its place, no further than `limit`. `*got` is 0 at
// the end of the file, and where the file has become shorter since it was
// opened. Gives 0 or an errno value.
int ReadAt(OpenInput& input, off_t limit, void* buffer, std::size_t capacity, std::size_t* got) {
  *got = 0;
  off_t left = limit - input.at;
  if (left <= 0) return 0;
  std::size_t wanted =
      static_cast<std::uint64_t>(left) < capacity ? static_cast<std::size_t>(left) : capacity;
  ssize_t n = ::pread(input.fd, buffer, wanted, input.at);
  if (n < 0) return errno;
  *got = static_cast<std::size_t>(n);
  input.at += n;
  return 0;
}

// Where the data from `at` on ends: the next hole, or the size at the
// open. Where no hole can be told (a file system without them, a file
// changed since the data was found), the bytes are read as they stand.
// Gives 0 or an errno value.
int FindDataEnd(OpenInput& input) {
  off_t hole = ::lseek(input.fd, input.at, SEEK_HOLE);
  if (hole < 0 && (errno == EINVAL || errno == ENXIO)) hole = input.end;
  if (hole < 0) return errno;
  input.dataEnd = hole > input.at && hole < input.end ? hole : input.end;
  return 0;
}

// The length of the hole at `at`, up to the size at the open; 0 where data
// stands at `at` or the file ends there now. Gives 0 or an errno value.
int HoleLength(const OpenInput& input, off_t* length) {
  *length = 0;
  off_t data = ::lseek(input.fd, input.at, SEEK_DATA);
  if (data < 0 && errno == EINVAL) return 0;
  if (data < 0 && errno == ENXIO) {
    // No data after `at`: a hole up to the end of the file, or no file left.
    struct stat now;
    if (::fstat(input.fd, &now) != 0) return errno;
    data = now.st_size > input.at ? now.st_size : input.at;
  } else if (data < 0) {
    return errno;
  }
  *length = (data < input.end ? data : input.end) - input.at;
  return 0;
}

// How a read of `file` that gave `errnoValue` ended. A signal while the
// read waits (the log is a pipe whose writer is slow) goes back to the
// caller, which acts on it and reads again: the data may never come. The
// open does the same.
OperationResult ReadResult(int errnoValue, const FileHandle& file) {
  if (errnoValue == 0) return {};
  if (errnoValue == EINTR) return ResultOf(ErrorCode::kInterrupted, file.path);
  return SystemFailure(errnoValue, file.path);
}

}  // namespace

// A directory is refused at the open with 5, as the host's system refuses
// to open one as a file, rather than at the first read. The entry is
// checked before the open and the file again after it: a regular file is
// opened without waiting, so that a FIFO swapped in meanwhile cannot hold
// the open, and what is read is the file whose names were checked.
OperationResult OpenForReading(std::string_view hostPath, FileHandle* file, PathForm form) {
  WalkedEntry entry;
  if (int error = WalkHostPath(hostPath, &entry, nullptr, form); error != 0) {
    return WalkFailure(error, entry);
  }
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
  if (form == PathForm::kPosix && !S_ISREG(info.st_mode)) {
    return OwnFailure(ErrorCode::kAccessDenied, kNoRegularFile, shown);
  }
  if (!ReadableInput(info)) return OwnFailure(ErrorCode::kAccessDenied, kNoInput, shown);
  if (int error = CheckHardLinkTrustIn(entry.directory, info, &entry.linkRefusal); error != 0) {
    return WalkFailure(error, entry);
  }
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
  if (int error = CheckHardLinkTrustIn(entry.directory, opened, &entry.linkRefusal); error != 0) {
    ::close(fd);
    return WalkFailure(error, entry);
  }
  if (waitless != 0) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  if (S_ISREG(opened.st_mode)) NoteInput(fd, opened.st_size);
  file->descriptor = fd;
  file->path = shown;
  return ResultOf(ErrorCode::kNone, shown);
}

OperationResult ReadBytes(const FileHandle& file, void* buffer, std::size_t capacity,
                          std::size_t* got) {
  *got = 0;
  if (OpenInput* input = FindInput(file.descriptor); input != nullptr) {
    return ReadResult(ReadAt(*input, input->end, buffer, capacity, got), file);
  }
  ssize_t n = ::read(file.descriptor, buffer, capacity);
  if (n >= 0) {
    *got = static_cast<std::size_t>(n);
    return {};
  }
  return ReadResult(errno, file);
}

OperationResult ReadInputPart(const FileHandle& file, void* buffer, std::size_t capacity,
                              InputPart* part) {
  *part = InputPart{};
  OpenInput* input = FindInput(file.descriptor);
  if (input == nullptr) return ReadBytes(file, buffer, capacity, &part->bytes);
  if (input->at >= input->end) return {};
  if (input->at >= input->dataEnd) {
    off_t hole = 0;
    if (int error = HoleLength(*input, &hole); error != 0) return ReadResult(error, file);
    if (hole != 0) {
      input->at += hole;
      part->zeros = static_cast<std::uint64_t>(hole);
      return {};
    }
    if (int error = FindDataEnd(*input); error != 0) return ReadResult(error, file);
  }
  return ReadResult(ReadAt(*input, input->dataEnd, buffer, capacity, &part->bytes), file);
}

OperationResult SeekReading(const FileHandle& file, std::int64_t offset) {
  if (OpenInput* input = FindInput(file.descriptor); input != nullptr) {
    input->at = offset < 0 ? 0 : offset < input->end ? static_cast<off_t>(offset) : input->end;
    input->dataEnd = input->at;
    return {};
  }
  if (::lseek(file.descriptor, static_cast<off_t>(offset), SEEK_SET) >= 0) return {};
  return ReadResult(errno, file);
}

OperationResult CloseReading(const FileHandle& file) {
  if (OpenInput* input = FindInput(file.descriptor); input != nullptr) input->fd = -1;
  if (::close(file.descriptor) == 0) return {};
  return SystemFailure(errno, file.path);
}

FileIdentity IdentityOfOpenFile(const FileHandle& file) {
  struct stat info;
  if (::fstat(file.descriptor, &info) != 0) return {};
  constexpr std::int64_t kBillion = 1000000000;
  return {static_cast<std::int64_t>(info.st_dev), static_cast<std::int64_t>(info.st_ino),
          static_cast<std::int64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * kBillion + info.st_mtim.tv_nsec,
          static_cast<std::int64_t>(info.st_ctim.tv_sec) * kBillion + info.st_ctim.tv_nsec};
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

// Keeps `fd`, checked as `info`, for the rest of the process as `locked`
// (when given), and holds its directory in `slot`. Gives 0 or an errno
// value.
int KeepLocked(int fd, const struct stat& info, WalkedDirectory* reached, HeldDirectorySlot slot,
               LockedDirectory* locked) {
  int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (held < 0) {
    int error = errno;
    ::close(fd);
    return error;
  }
  HoldDirectory(slot, reached, held);
  if (locked == nullptr) {
    ::close(fd);
    return 0;
  }
  if (locked->fd >= 0) ::close(locked->fd);
  *locked = LockedDirectory{fd, info.st_dev, info.st_ino};
  return 0;
}

// One try at the lock of the directory of `path`'s entry, held in `slot`
// and kept as `keep`. A lock of a directory that this process holds locked
// already, through a second descriptor, would be refused to the process
// itself: that lock covers it.
OperationResult TryLock(std::string_view path, PathForm form, HeldDirectorySlot slot,
                        LockedDirectory& keep) {
  WalkedEntry entry;
  WalkedDirectory reached;
  if (int error = WalkHostPath(path, &entry, &reached, form); error != 0) {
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
  if (keep.Is(info)) {
    ::close(fd);
    return ResultOf(ErrorCode::kNone, directory);
  }
  bool covered = lockedText.Is(info) || lockedSecond.Is(info);
  if (!covered) {
    if (int locked = LockOnce(fd); locked != 0) {
      ::close(fd);
      if (locked == kHeld) return ResultOf(ErrorCode::kLockViolation, directory);
      return SystemFailure(locked, directory);
    }
  }
  if (int error = KeepLocked(fd, info, &reached, slot, covered ? nullptr : &keep); error != 0) {
    return SystemFailure(error, directory);
  }
  return ResultOf(ErrorCode::kNone, directory);
}

}  // namespace

OperationResult TryLockDirectoryOf(std::string_view hostPath) {
  return TryLock(hostPath, PathForm::kHost, HeldDirectorySlot::kText, lockedText);
}

OperationResult TryLockSecondDirectoryOf(std::string_view path, PathForm form) {
  return TryLock(path, form, HeldDirectorySlot::kSecond, lockedSecond);
}

// The entry itself is removed: a link, not what it leads to; an entry of
// many names only where it may be used (link_trust_posix.h).
OperationResult EraseFile(std::string_view hostPath) {
  WalkedEntry entry;
  if (int error = WalkHostPath(hostPath, &entry); error != 0) return WalkFailure(error, entry);
  if (entry.NamesDirectory()) return SystemFailure(EISDIR, entry.shown);
  struct stat info;
  if (::fstatat(entry.directory, entry.name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (int error = CheckHardLinkTrustIn(entry.directory, info, &entry.linkRefusal); error != 0) {
      return WalkFailure(error, entry);
    }
  }
  if (::unlinkat(entry.directory, entry.name, 0) != 0) return SystemFailure(errno, entry.shown);
  return ResultOf(ErrorCode::kNone, entry.shown);
}

}  // namespace vantor::platform
