// The registry of committed files, and the read-back that checks it.
#include "platform/committed_files_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/failures_posix.h"
#include "platform/link_trust_posix.h"
#include "platform/path_walk_posix.h"
#include "platform/platform.h"

namespace vantor::platform {

namespace {

// A run commits ten files at most; the table keeps the latest of each path.
// A file is known by its device and inode, and by its size and modification
// time as well, since a file system may give a new file the inode of one
// just removed.
struct CommittedFile {
  PosixPath path;  // its directory's device and inode, and its name there
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
};
constexpr int kMaxCommittedFiles = 16;
CommittedFile committedFiles[kMaxCommittedFiles];
int nextCommittedSlot = 0;

// How the registry names an entry: by its directory's identity, so that a
// directory renamed or swapped on the way to it changes nothing.
bool CommittedKey(int directory, std::string_view name, PosixPath* key) {
  struct stat info;
  if (::fstat(directory, &info) != 0) return false;
  char start[48];
  std::snprintf(start, sizeof start, "%llu:%llu/", static_cast<unsigned long long>(info.st_dev),
                static_cast<unsigned long long>(info.st_ino));
  key->Truncate(0);
  return key->Append(start) && key->Append(name);
}

}  // namespace

void RecordCommitted(int directory, std::string_view name, const struct stat& identity) {
  PosixPath path;
  if (!CommittedKey(directory, name, &path)) return;
  CommittedFile* slot = nullptr;
  for (CommittedFile& committed : committedFiles) {
    if (committed.path.View() == path.View()) slot = &committed;
  }
  if (slot == nullptr) {
    slot = &committedFiles[nextCommittedSlot];
    nextCommittedSlot = (nextCommittedSlot + 1) % kMaxCommittedFiles;
  }
  slot->path.Truncate(0);
  bool fits = slot->path.Append(path.View());
  (void)fits;  // the same capacity
  slot->device = identity.st_dev;
  slot->inode = identity.st_ino;
  slot->size = identity.st_size;
  slot->modified = identity.st_mtim;
}

bool IsCommitted(int directory, std::string_view name, const struct stat& identity) {
  PosixPath path;
  if (!CommittedKey(directory, name, &path)) return false;
  for (const CommittedFile& committed : committedFiles) {
    if (!committed.path.Empty() && committed.path.View() == path.View()) {
      return committed.device == identity.st_dev && committed.inode == identity.st_ino &&
             committed.size == identity.st_size &&
             committed.modified.tv_sec == identity.st_mtim.tv_sec &&
             committed.modified.tv_nsec == identity.st_mtim.tv_nsec;
    }
  }
  return false;
}

// The file is opened without following a link and without waiting (a FIFO
// put in its place would block the open), then compared with what the
// commit recorded.
OperationResult OpenCommittedForReading(std::string_view hostPath, FileHandle* file) {
  WalkedEntry entry;
  if (int error = WalkHostPath(hostPath, &entry); error != 0) return WalkFailure(error, entry);
  if (int error = FollowFinalLinks(&entry); error != 0) return WalkFailure(error, entry);
  const HostPath& shown = entry.shown;
  if (entry.NamesDirectory()) return SystemFailure(EISDIR, shown);
  // Without waiting, an open cut short by a signal is made again at once;
  // the caller acts on the signal after it.
  int fd = -1;
  do {
    fd = ::openat(entry.directory, entry.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return SystemFailure(errno == ELOOP ? EPERM : errno, shown);
  struct stat identity;
  if (::fstat(fd, &identity) != 0 || !S_ISREG(identity.st_mode) ||
      !IsCommitted(entry.directory, entry.name, identity)) {
    ::close(fd);
    return OwnFailure(ErrorCode::kAccessDenied, "not the file this run wrote there", shown);
  }
  if (int error = CheckHardLinkTrustIn(entry.directory, identity, &entry.linkRefusal); error != 0) {
    ::close(fd);
    return WalkFailure(error, entry);
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  file->descriptor = fd;
  file->path = shown;
  return ResultOf(ErrorCode::kNone, shown);
}

}  // namespace vantor::platform
