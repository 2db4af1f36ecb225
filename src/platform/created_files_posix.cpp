// Files created whole or not at all. The new content goes to a hidden
// temporary file in the target's directory; only CommitCreated renames it
// over the target, so a reader of the target (a node showing a bulletin)
// sees the old file or the new one, never a part, and a failed or broken-off
// run leaves the old file as it was and no temporary file behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/dos_path_posix.h"
#include "platform/platform.h"

namespace vantor::platform {

namespace {

struct PendingCreate {
  FileHandle file = kNoFile;
  PosixPath temporary;
  PosixPath target;
};

// The program creates one file at a time; a few slots leave room.
constexpr int kMaxPendingCreates = 4;
PendingCreate pendingCreates[kMaxPendingCreates];

PendingCreate* FindPending(FileHandle file) {
  for (PendingCreate& pending : pendingCreates) {
    if (pending.file == file && file != kNoFile) return &pending;
  }
  return nullptr;
}

void Discard(PendingCreate& pending) {
  if (pending.file != kNoFile) ::close(pending.file);
  ::unlink(pending.temporary.CString());
  pending.file = kNoFile;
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

// ".NAME.XXXXXX" beside the target, the name cut so the whole stays a
// valid file name.
bool TemporaryTemplate(const PosixPath& target, PosixPath* temporary) {
  std::string_view text = target.View();
  std::size_t slash = text.rfind('/');
  std::string_view directory = slash == std::string_view::npos ? "" : text.substr(0, slash + 1);
  std::string_view name = slash == std::string_view::npos ? text : text.substr(slash + 1);
  if (name.empty()) return false;
  if (name.size() > 200) name = name.substr(0, 200);
  temporary->Truncate(0);
  return temporary->Append(directory) && temporary->Append(".") && temporary->Append(name) &&
         temporary->Append(".XXXXXX");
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

int CreateReplacing(std::string_view hostPath, FileHandle* file) {
  PendingCreate* slot = nullptr;
  for (PendingCreate& pending : pendingCreates) {
    if (pending.file == kNoFile && slot == nullptr) slot = &pending;
  }
  if (slot == nullptr) return ErrorNumberFromErrno(EMFILE);

  PathStatus status = TranslateHostPath(hostPath, &slot->target);
  if (status != PathStatus::kOk) return PathStatusError(status, false);
  FollowLink(slot->target);
  struct stat info;
  if (::stat(slot->target.CString(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return ErrorNumberFromErrno(EISDIR);
  }
  if (slot->target.Empty()) return MissingEntryError(slot->target);  // no name at all
  if (!TemporaryTemplate(slot->target, &slot->temporary)) {
    return PathStatusError(PathStatus::kTooLong, false);
  }
  int fd = ::mkostemp(slot->temporary.bytes, O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? 3 : ErrorNumberFromErrno(errno);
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

// The content is not forced to disk first: the file is rewritten at every
// run, and waiting for the disk would cost more than losing it in a crash.
int CommitCreated(FileHandle file) {
  PendingCreate* pending = FindPending(file);
  if (pending == nullptr) return ErrorNumberFromErrno(EBADF);
  TakeOverOwnerAndMode(file, pending->target);
  int closed = ::close(file);
  pending->file = kNoFile;
  if (closed != 0 && errno != EINTR) {  // interrupted, the descriptor is closed all the same
    int error = ErrorNumberFromErrno(errno, true);  // a late write error, as on NFS
    Discard(*pending);
    return error;
  }
  if (::rename(pending->temporary.CString(), pending->target.CString()) != 0) {
    int error = errno == ENOENT ? 3 : ErrorNumberFromErrno(errno);
    Discard(*pending);
    return error;
  }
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
