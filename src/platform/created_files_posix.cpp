// Files created whole or not at all. The new content goes to a temporary
// file in the target's directory; only CommitCreated renames it over the
// target, so a reader of the target (a node showing a bulletin) sees the old
// file or the new one, never a part, and a failed or broken-off run leaves
// the old file as it was and no temporary file behind.
#include "platform/created_files_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/dos_path_posix.h"
#include "platform/platform.h"

namespace vantor::platform {

namespace {

struct PendingCreate {
  FileHandle file = kNoFile;
  PosixPath temporary;  // empty while the file has no name
  PosixPath target;
};

// The program creates one file at a time; a few slots leave room.
constexpr int kMaxPendingCreates = 4;
PendingCreate pendingCreates[kMaxPendingCreates];
bool unnamedTemporaries = true;

PendingCreate* FindPending(FileHandle file) {
  for (PendingCreate& pending : pendingCreates) {
    if (pending.file == file && file != kNoFile) return &pending;
  }
  return nullptr;
}

PendingCreate* FreeSlot() {
  for (PendingCreate& pending : pendingCreates) {
    if (pending.file == kNoFile) return &pending;
  }
  return nullptr;
}

void Discard(PendingCreate& pending) {
  if (pending.file != kNoFile) ::close(pending.file);
  if (!pending.temporary.Empty()) ::unlink(pending.temporary.CString());
  pending.file = kNoFile;
  pending.temporary.Truncate(0);
}

// A target that is a symbolic link (a bulletin kept elsewhere) has the file
// it leads to replaced, so the link stays.
void FollowLink(PosixPath& target) {
  struct stat info;
  if (::lstat(target.CString(), &info) != 0 || !S_ISLNK(info.st_mode)) return;
  PosixPath resolved;
  if (::realpath(target.CString(), resolved.bytes) == nullptr) return;  // dangling: replaced
  target.Truncate(0);
  bool fits = target.Append(std::string_view(resolved.bytes));
  (void)fits;  // realpath keeps within PATH_MAX
}

std::size_t NameStart(const PosixPath& path) {
  std::size_t slash = path.View().rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// ".NAME.SUFFIX" beside the target, the name cut so the whole stays a valid
// file name.
bool TemporaryName(const PosixPath& target, std::string_view suffix, PosixPath* temporary) {
  std::size_t nameStart = NameStart(target);
  std::string_view name = target.View().substr(nameStart);
  if (name.size() > 200) name = name.substr(0, 200);
  temporary->Truncate(0);
  return temporary->Append(target.View().substr(0, nameStart)) && temporary->Append(".") &&
         temporary->Append(name) && temporary->Append(".") && temporary->Append(suffix);
}

// The file without a name in the target's directory; -1 with errno set.
int OpenUnnamed(const PosixPath& target) {
  PosixPath directory;
  std::size_t nameStart = NameStart(target);
  bool fits = directory.Append(nameStart == 0 ? "." : target.View().substr(0, nameStart));
  (void)fits;  // no longer than the target
  return ::open(directory.CString(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

// The file systems and kernels without O_TMPFILE say so in one of these.
bool UnnamedUnsupported(int errnoValue) {
  return errnoValue == EOPNOTSUPP || errnoValue == EISDIR || errnoValue == EINVAL;
}

// The error number of a failed create in the target's directory.
int CreateError(int errnoValue) {
  return errnoValue == ENOENT ? 3 : ErrorNumberFromErrno(errnoValue);
}

// Gives the unnamed file a hidden name beside the target, for the rename.
// Through /proc any user may link it; without /proc only a privileged one.
int NameUnnamed(PendingCreate& pending) {
  char procPath[40];
  std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", pending.file);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  unsigned long seed =
      static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(::getpid()) << 16);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "%08lx", (seed + attempt * 2654435761UL) & 0xFFFFFFFFUL);
    if (!TemporaryName(pending.target, suffix, &pending.temporary)) {
      pending.temporary.Truncate(0);
      return PathStatusError(PathStatus::kTooLong, false);
    }
    const char* name = pending.temporary.CString();
    int linked = ::linkat(AT_FDCWD, procPath, AT_FDCWD, name, AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == ENOENT)
      linked = ::linkat(pending.file, "", AT_FDCWD, name, AT_EMPTY_PATH);
    if (linked == 0) return 0;
    if (errno != EEXIST) break;
  }
  int error = CreateError(errno);
  pending.temporary.Truncate(0);  // nothing was linked
  return error;
}

// Whether `entry` is a hidden name that CreateReplacing gives the target
// `name`: ".NAME." and eight hex digits, or six characters where the file
// was named from the start.
bool IsTemporaryNameOf(std::string_view entry, std::string_view name) {
  if (name.size() > 200) name = name.substr(0, 200);
  if (entry.size() < name.size() + 2 || entry[0] != '.' || entry.substr(1, name.size()) != name ||
      entry[name.size() + 1] != '.') {
    return false;
  }
  std::string_view suffix = entry.substr(name.size() + 2);
  if (suffix.size() != 8 && suffix.size() != 6) return false;
  for (char c : suffix) {
    bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alphanumeric) return false;
  }
  return true;
}

// A run killed between naming its new file and the rename leaves that file
// under its hidden name. The next commit of the same target removes such
// leftovers; a live run holds its hidden name for a moment only, so an entry
// a minute old is no other run's.
void RemoveLeftTemporaries(const PosixPath& target) {
  std::size_t nameStart = NameStart(target);
  std::string_view name = target.View().substr(nameStart);
  PosixPath directory;
  if (!directory.Append(nameStart == 0 ? "." : target.View().substr(0, nameStart))) return;
  DIR* entries = ::opendir(directory.CString());
  if (entries == nullptr) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  while (const dirent* entry = ::readdir(entries)) {
    if (!IsTemporaryNameOf(entry->d_name, name)) continue;
    struct stat info;
    if (::fstatat(dirfd(entries), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode) && now.tv_sec - info.st_mtim.tv_sec > 60) {
      ::unlinkat(dirfd(entries), entry->d_name, 0);
    }
  }
  ::closedir(entries);
}

// The new file gets the owner and permissions of the one it replaces, so the
// host can go on reading it; a first file gets the usual 0666 less umask.
// Failures are ignored: some file systems keep fixed owners and modes.
void TakeOverOwnerAndMode(FileHandle file, const PosixPath& target) {
  struct stat old;
  struct stat created;
  if (::stat(target.CString(), &old) == 0 && S_ISREG(old.st_mode)) {
    if (::fstat(file, &created) == 0 &&
        (created.st_uid != old.st_uid || created.st_gid != old.st_gid)) {
      int ignored = ::fchown(file, old.st_uid, old.st_gid);
      (void)ignored;
    }
    ::fchmod(file, old.st_mode & 07777);
    return;
  }
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(file, 0666 & ~mask);
}

}  // namespace

void UseUnnamedTemporaries(bool use) { unnamedTemporaries = use; }

int CreateReplacing(std::string_view hostPath, FileHandle* file) {
  PendingCreate* slot = FreeSlot();
  if (slot == nullptr) return ErrorNumberFromErrno(EMFILE);

  PathStatus status = TranslateHostPath(hostPath, &slot->target);
  if (status != PathStatus::kOk) return PathStatusError(status, false);
  FollowLink(slot->target);
  struct stat info;
  if (::stat(slot->target.CString(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return ErrorNumberFromErrno(EISDIR);
  }
  // The rename would replace a file that the user may not write (one kept
  // read-only on purpose) as well: refused, as writing it would be.
  if (::faccessat(AT_FDCWD, slot->target.CString(), W_OK, AT_EACCESS) != 0 &&
      (errno == EACCES || errno == EPERM)) {
    return ErrorNumberFromErrno(errno);
  }
  if (slot->target.Empty() || NameStart(slot->target) == slot->target.length) {
    return MissingEntryError(slot->target);  // no name at all
  }

  slot->temporary.Truncate(0);
  int fd = unnamedTemporaries ? OpenUnnamed(slot->target) : -1;
  if (fd < 0 && (!unnamedTemporaries || UnnamedUnsupported(errno))) {
    if (!TemporaryName(slot->target, "XXXXXX", &slot->temporary)) {
      return PathStatusError(PathStatus::kTooLong, false);
    }
    fd = ::mkostemp(slot->temporary.bytes, O_CLOEXEC);
    if (fd < 0) slot->temporary.Truncate(0);
  }
  if (fd < 0) return CreateError(errno);
  slot->file = fd;
  *file = fd;
  return 0;
}

// EFBIG (over the file-size limit, with SIGXFSZ ignored) is a full disk too.
int WriteBytes(FileHandle file, const void* bytes, std::size_t count) {
  const char* next = static_cast<const char*>(bytes);
  while (count != 0) {
    ssize_t n = ::write(file, next, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorNumberFromErrno(errno, true);
    }
    if (n == 0) return 101;
    next += n;
    count -= static_cast<std::size_t>(n);
  }
  return 0;
}

// The content reaches the disk before the rename: otherwise a power loss
// soon after the run can leave the new name on an empty file, and the host
// would show callers a blank bulletin in place of the earlier one.
int CommitCreated(FileHandle file) {
  PendingCreate* pending = FindPending(file);
  if (pending == nullptr) return ErrorNumberFromErrno(EBADF);
  TakeOverOwnerAndMode(file, pending->target);
  if (::fdatasync(file) != 0 && errno != EINVAL && errno != EROFS) {
    int error = ErrorNumberFromErrno(errno, true);
    Discard(*pending);
    return error;
  }
  if (pending->temporary.Empty()) {
    if (int error = NameUnnamed(*pending); error != 0) {
      Discard(*pending);
      return error;
    }
  }
  int closed = ::close(file);
  pending->file = kNoFile;
  // Interrupted, the descriptor is closed all the same; anything else is a
  // late write error, as NFS reports them.
  if (closed != 0 && errno != EINTR) {
    int error = ErrorNumberFromErrno(errno, true);
    Discard(*pending);
    return error;
  }
  if (::rename(pending->temporary.CString(), pending->target.CString()) != 0) {
    int error = CreateError(errno);
    Discard(*pending);
    return error;
  }
  pending->temporary.Truncate(0);
  RemoveLeftTemporaries(pending->target);
  return 0;
}

void AbandonCreated(FileHandle file) {
  PendingCreate* pending = FindPending(file);
  if (pending != nullptr) {
    Discard(*pending);
  } else if (file != kNoFile) {
    ::close(file);
  }
}

void AbandonAllCreated() {
  for (PendingCreate& pending : pendingCreates) {
    if (pending.file != kNoFile) Discard(pending);
  }
}

}  // namespace vantor::platform
