// What a create of a host path would meet, found without creating anything:
// each rule a create or its commit applies is one function here, tried in
// the order the create tries them.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>

#include "platform/created_files_posix.h"
#include "platform/failures_posix.h"
#include "platform/identity_posix.h"
#include "platform/path_walk_posix.h"
#include "platform/platform.h"

namespace vantor::platform {

namespace {

bool InSupplementaryGroups(gid_t group) {
  gid_t groups[256];
  int count = ::getgroups(static_cast<int>(sizeof groups / sizeof groups[0]), groups);
  for (int i = 0; i < count; ++i) {
    if (groups[i] == group) return true;
  }
  return false;
}

// The new file is made in the entry's directory: the user must be able to
// add an entry to it.
OperationResult DirectoryRefusal(const WalkedEntry& entry) {
  if (::faccessat(entry.directory, ".", W_OK | X_OK, AT_EACCESS) == 0) return {};
  return SystemFailure(errno, entry.shown);
}

// The new file takes over the earlier file's group when it is put in
// place; a user who is not root can give a file only a group of its own.
// A run that took the board account's identity gives it the account's
// primary group instead.
OperationResult GroupRefusal(const struct stat& earlier, const WalkedEntry& entry) {
  if (::geteuid() == 0 || earlier.st_gid == ::getegid() || InSupplementaryGroups(earlier.st_gid) ||
      IdentityChanged()) {
    return {};
  }
  OperationResult refusal = SystemFailure(EPERM, entry.shown);
  refusal.reason.Assign(GroupNotKeptReason(earlier.st_gid));
  return refusal;
}

EntryKind KindOf(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return EntryKind::kRegularFile;
  if (S_ISDIR(info.st_mode)) return EntryKind::kDirectory;
  return EntryKind::kOther;
}

}  // namespace

OperationResult ProbeEntry(std::string_view hostPath, EntryProbe* probe, PathForm form) {
  *probe = EntryProbe{};
  WalkedEntry entry;
  OperationResult walked = WalkToReplaceable(hostPath, false, &entry, form);
  // What the entry leads to, told even where a create would refuse it.
  struct stat info;
  if (entry.directory >= 0 && ::fstatat(entry.directory, entry.name, &info, 0) == 0) {
    probe->kind = KindOf(info);
    if (probe->kind == EntryKind::kRegularFile) probe->size = info.st_size;
  }
  if (walked.Failed()) return walked;
  if (OperationResult refusal = DirectoryRefusal(entry); refusal.Failed()) return refusal;
  // The commit looks at the entry itself, as the rename replaces it.
  struct stat earlier;
  if (::fstatat(entry.directory, entry.name, &earlier, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(earlier.st_mode)) {
    if (OperationResult refusal = GroupRefusal(earlier, entry); refusal.Failed()) {
      probe->refusedAtCommit = true;
      return refusal;
    }
  }
  return walked;
}

// The entry is looked at without following it: a link that the walk does
// not follow is the entry a create would refuse, and one it follows was
// followed by the walk already.
OperationResult IdentifyEntry(std::string_view hostPath, PathForm form, EntryIdentity* identity) {
  *identity = EntryIdentity{};
  WalkedEntry entry;
  if (int error = WalkHostPath(hostPath, &entry, nullptr, form); error != 0) {
    return WalkFailure(error, entry);
  }
  if (int error = FollowFinalLinks(&entry); error != 0) return WalkFailure(error, entry);
  struct stat directory;
  if (::fstat(entry.directory, &directory) != 0) return SystemFailure(errno, entry.shown);
  identity->directoryDevice = directory.st_dev;
  identity->directoryInode = directory.st_ino;
  identity->name.Assign(entry.name);
  struct stat info;
  if (::fstatat(entry.directory, entry.name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
    identity->exists = true;
    identity->device = info.st_dev;
    identity->inode = info.st_ino;
  }
  return ResultOf(ErrorCode::kNone, entry.shown);
}

OperationResult ProbeDirectoryLock(std::string_view hostPath, bool* held, PathForm form) {
  *held = false;
  WalkedEntry entry;
  if (int error = WalkHostPath(hostPath, &entry, nullptr, form); error != 0) {
    return WalkFailure(error, entry);
  }
  int fd = ::openat(entry.directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return SystemFailure(errno, entry.shown);
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    ::flock(fd, LOCK_UN);
  } else {
    *held = errno == EWOULDBLOCK;
  }
  ::close(fd);
  return {};
}

// Through the walk's own handle of the directory (fstatvfs takes an O_PATH
// handle), so the figures are those of the file system the bulletins go to
// whatever the name leads to by then. A count too large for the figure is
// the largest figure.
OperationResult ProbeFreeSpace(std::string_view hostPath, FreeSpace* space) {
  *space = FreeSpace{};
  WalkedEntry entry;
  if (int error = WalkHostPath(hostPath, &entry); error != 0) return WalkFailure(error, entry);
  struct statvfs info;
  if (::fstatvfs(entry.directory, &info) != 0) return SystemFailure(errno, entry.shown);
  std::uint64_t block = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  constexpr std::uint64_t kLargest = std::numeric_limits<std::int64_t>::max();
  std::uint64_t blocks = info.f_bavail;
  space->blockSize = static_cast<std::int64_t>(block < kLargest ? block : kLargest);
  space->bytesFree = static_cast<std::int64_t>(
      block == 0 || blocks <= kLargest / block ? blocks * block : kLargest);
  return {};
}

}  // namespace vantor::platform
