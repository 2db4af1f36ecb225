// Files created whole or not at all. The new content goes to a temporary
// file in the target's directory; FinishCreated puts it on the disk and
// closes it for writing, and only PutCreatedInPlace renames it over the
// target, so a reader of the target (a node showing a bulletin) sees the old
// file or the new one, never a part, and a failed or broken-off run leaves
// the old file as it was and no temporary file behind. A run keeps a whole
// set of files finished and puts them in place one after the other.
#include "platform/created_files_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/committed_files_posix.h"
#include "platform/failures_posix.h"
#include "platform/identity_posix.h"
#include "platform/link_trust_posix.h"
#include "platform/path_walk_posix.h"
#include "platform/platform.h"

namespace vantor::platform {

namespace {

struct PendingCreate {
  // The descriptor of the new file: open for writing until the file is
  // finished, then for reading only.
  int file = -1;
  // The target's directory, held from the create to the rename: the new
  // file is made, named and renamed in that very directory, whatever is
  // done to the path leading to it meanwhile.
  int directory = -1;
  PosixPath temporary;  // the hidden name in `directory`; empty while the file has no name
  PosixPath target;     // the name of the entry it replaces in `directory`
  bool ownTemporary = false;
  bool finished = false;  // on the disk and closed for writing
  dev_t device = 0;       // the new file's identity, so that only it is ever removed
  ino_t inode = 0;
};

// A normal run keeps the eight files of its bulletins pending until it puts
// the set in place; the slots leave room for more kinds.
constexpr int kMaxPendingCreates = 16;
PendingCreate pendingCreates[kMaxPendingCreates];

// The word in every hidden name, so that the clean-up can never take an
// operator's own ".MODEM.BBS.backup" for one of its leftovers.
constexpr std::string_view kHiddenWord = "vantor-new-";
constexpr std::size_t kHiddenDigits = 8;
constexpr std::size_t kMaxNameInHiddenName = 200;

PendingCreate* FindPending(const FileHandle& file) {
  for (PendingCreate& pending : pendingCreates) {
    if (pending.file == file.descriptor && file.IsOpen()) return &pending;
  }
  return nullptr;
}

PendingCreate* FreeSlot() {
  for (PendingCreate& pending : pendingCreates) {
    if (pending.file < 0) return &pending;
  }
  return nullptr;
}

void CloseDirectory(PendingCreate& pending) {
  if (pending.directory >= 0) ::close(pending.directory);
  pending.directory = -1;
}

// Whether the entry `name` of the pending file's directory is that file:
// another account that may write the directory can have put a file of its
// own under the hidden name.
bool IsThePendingFile(const PendingCreate& pending, const char* name) {
  struct stat info;
  return ::fstatat(pending.directory, name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(info.st_mode) && info.st_dev == pending.device && info.st_ino == pending.inode;
}

void Discard(PendingCreate& pending) {
  if (pending.file >= 0) ::close(pending.file);
  if (!pending.temporary.Empty() && pending.directory >= 0 &&
      IsThePendingFile(pending, pending.temporary.CString())) {
    ::unlinkat(pending.directory, pending.temporary.CString(), 0);
  }
  pending.file = -1;
  pending.finished = false;
  pending.temporary.Truncate(0);
  CloseDirectory(pending);
}

std::size_t NameStart(const PosixPath& path) {
  std::size_t slash = path.View().rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

const char* EntryName(const PosixPath& path) { return path.CString() + NameStart(path); }

// ".NAME.vantor-new-" and eight lower-case hex digits beside the target, the
// name cut so the whole stays a valid file name.
bool HiddenName(const PosixPath& target, unsigned long number, PosixPath* hidden) {
  std::string_view name = target.View().substr(NameStart(target));
  if (name.size() > kMaxNameInHiddenName) name = name.substr(0, kMaxNameInHiddenName);
  char digits[kHiddenDigits + 1];
  std::snprintf(digits, sizeof digits, "%08lx", number & 0xFFFFFFFFUL);
  hidden->Truncate(0);
  return hidden->Append(".") && hidden->Append(name) && hidden->Append(".") &&
         hidden->Append(kHiddenWord) && hidden->Append(digits);
}

// Where the numbers of the hidden names start: differs from run to run and
// from process to process.
unsigned long HiddenNameSeed() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(::getpid()) << 16);
}

unsigned long HiddenNumber(unsigned long seed, int attempt) {
  return seed + static_cast<unsigned long>(attempt) * 2654435761UL;
}

constexpr int kHiddenNameAttempts = 100;

// The file without a name in the target's directory (O_TMPFILE), so even
// a killed process leaves nothing behind: it gets a hidden name only for
// the moment of the commit. -1 with errno set; a file system without
// O_TMPFILE gets a hidden name from the start (OpenNamed).
int OpenUnnamed(int directory) {
  return ::openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

// The file systems and kernels without O_TMPFILE say so in one of these.
bool UnnamedUnsupported(int errnoValue) {
  return errnoValue == EOPNOTSUPP || errnoValue == EISDIR || errnoValue == EINVAL;
}

// A failed create in the target's directory, about the entry `shown`: the
// directory is what is missing.
OperationResult CreateFailure(int errnoValue, std::string_view shown) {
  OperationResult failure = SystemFailure(errnoValue, shown);
  if (errnoValue == ENOENT) failure.code = ErrorCode::kPathNotFound;
  return failure;
}

// A new file under a hidden name from the start, for file systems without
// O_TMPFILE; -1 with errno set. Never opens an entry that is already there.
int OpenNamed(PendingCreate& pending) {
  unsigned long seed = HiddenNameSeed();
  for (int attempt = 0; attempt < kHiddenNameAttempts; ++attempt) {
    if (!HiddenName(pending.target, HiddenNumber(seed, attempt), &pending.temporary)) {
      pending.temporary.Truncate(0);
      errno = ENAMETOOLONG;
      return -1;
    }
    int fd = ::openat(pending.directory, pending.temporary.CString(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  pending.temporary.Truncate(0);
  return -1;
}

// Gives the unnamed file a hidden name beside the target, for the rename.
// Through /proc any user may link it; without /proc only a privileged one.
// Gives 0 or an errno value.
int NameUnnamed(PendingCreate& pending) {
  char procPath[40];
  std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", pending.file);
  unsigned long seed = HiddenNameSeed();
  for (int attempt = 0; attempt < kHiddenNameAttempts; ++attempt) {
    if (!HiddenName(pending.target, HiddenNumber(seed, attempt), &pending.temporary)) {
      pending.temporary.Truncate(0);
      return ENAMETOOLONG;
    }
    const char* name = pending.temporary.CString();
    int linked = ::linkat(AT_FDCWD, procPath, pending.directory, name, AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == ENOENT)
      linked = ::linkat(pending.file, "", pending.directory, name, AT_EMPTY_PATH);
    if (linked == 0) return 0;
    if (errno != EEXIST) break;
  }
  int error = errno;
  pending.temporary.Truncate(0);  // nothing was linked
  return error;
}

bool IsLowerHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

// Whether `entry` is a hidden name that CreateReplacing gives the target
// `name`: exactly ".NAME.vantor-new-" and eight lower-case hex digits.
bool IsTemporaryNameOf(std::string_view entry, std::string_view name) {
  if (name.size() > kMaxNameInHiddenName) name = name.substr(0, kMaxNameInHiddenName);
  if (entry.size() != 1 + name.size() + 1 + kHiddenWord.size() + kHiddenDigits) return false;
  if (entry[0] != '.' || entry.substr(1, name.size()) != name || entry[name.size() + 1] != '.' ||
      entry.substr(name.size() + 2, kHiddenWord.size()) != kHiddenWord) {
    return false;
  }
  for (char c : entry.substr(entry.size() - kHiddenDigits)) {
    if (!IsLowerHexDigit(c)) return false;
  }
  return true;
}

namespace {

// Whether `info` is a file this process is writing or holds finished: a
// set kept pending while the run is stopped may be older than a minute.
bool HeldPending(const struct stat& info) {
  for (const PendingCreate& other : pendingCreates) {
    if (other.file >= 0 && other.device == info.st_dev && other.inode == info.st_ino) return true;
  }
  return false;
}

// A run killed between naming its new file and the rename leaves that file
// under its hidden name. The next commit of the same target removes such
// leftovers: regular files of this user only, used as every entry is
// (link_trust_posix.h), in the exact form of the hidden names, and none
// that this process holds. A live run holds its hidden names for a few
// moments only, so an entry a minute old is no other run's.
void RemoveLeftTemporaries(const PendingCreate& pending) {
  int readable = ::openat(pending.directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable < 0) return;
  DIR* entries = ::fdopendir(readable);
  if (entries == nullptr) {
    ::close(readable);
    return;
  }
  std::string_view name = pending.target.View().substr(NameStart(pending.target));
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  while (const dirent* entry = ::readdir(entries)) {
    if (!IsTemporaryNameOf(entry->d_name, name)) continue;
    struct stat info;
    LinkRefusal refused = LinkRefusal::kNone;
    if (::fstatat(readable, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        CheckHardLinkTrustIn(readable, info, &refused) == 0 &&
        now.tv_sec - info.st_mtim.tv_sec > 60 && !HeldPending(info)) {
      ::unlinkat(readable, entry->d_name, 0);
    }
  }
  ::closedir(entries);
}

// The group that the latest commit could not keep, and the one it gave.
bool groupReplaced = false;
ReplacedGroup replacedGroup;

// In a run that took the board account's identity, a group that the
// account may not give (a bulletin that an earlier run as root left in
// root's group) gives way to the account's primary group.
// Gives 0 or an errno value.
int TakeOwnPrimaryGroup(int file, const struct stat& created, gid_t earlier) {
  gid_t own = ::getegid();
  if (created.st_gid != own && ::fchown(file, static_cast<uid_t>(-1), own) != 0) return errno;
  groupReplaced = true;
  replacedGroup = {earlier, own};
  return 0;
}

// The new file gets the group, owner and permissions of the one it replaces,
// so the host can go on reading it; a first file gets the usual 0666 less
// umask. The one it replaces is checked as the create checked it, since a
// name of another file may have been put there meanwhile. The group is
// kept or the commit fails with 5: a bulletin must not become unreadable
// to the board's account; only a run that took that account's identity
// gives it the account's primary group instead. The owner is kept where
// the run may give the file away (as root); otherwise the file stays the
// run's. Mode failures are ignored: some file systems keep fixed modes. A
// failure is about the entry `shown`.
OperationResult TakeOverOwnerAndMode(const PendingCreate& pending, std::string_view shown) {
  int file = pending.file;
  struct stat old;
  struct stat created;
  if (::fstatat(pending.directory, EntryName(pending.target), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(old.st_mode)) {
    LinkRefusal refusal = LinkRefusal::kNone;
    if (int error = CheckHardLinkTrustIn(pending.directory, old, &refusal); error != 0) {
      return LinkTrustFailure(error, refusal, shown);
    }
    if (::fstat(file, &created) != 0) return SystemFailure(errno, shown);
    if (created.st_gid != old.st_gid && ::fchown(file, static_cast<uid_t>(-1), old.st_gid) != 0) {
      if (errno == EPERM && IdentityChanged()) {
        if (int error = TakeOwnPrimaryGroup(file, created, old.st_gid); error != 0) {
          return SystemFailure(error, shown);
        }
      } else {
        OperationResult failure = SystemFailure(errno, shown);
        failure.reason.Assign(GroupNotKeptReason(old.st_gid));
        return failure;
      }
    }
    if (created.st_uid != old.st_uid) {
      int ignored = ::fchown(file, old.st_uid, static_cast<gid_t>(-1));
      (void)ignored;
    }
    // Never the set-user-ID, set-group-ID or sticky bit: the entry may be
    // another account's hard link to a program.
    ::fchmod(file, old.st_mode & 0777);
    return {};
  }
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(file, 0666 & ~mask);
  return {};
}

}  // namespace

// A target whose entry is a symbolic link of root or the run's user (a
// bulletin kept elsewhere) has the file it leads to replaced, so the link
// stays; a link that leads to nothing is replaced itself.
GroupReason GroupNotKeptReason(gid_t group) {
  GroupReason reason{};
  std::snprintf(reason.text, sizeof reason.text,
                "the earlier file's group %llu cannot be kept by the run's user",
                static_cast<unsigned long long>(group));
  return reason;
}

namespace {

// The rules a replaced entry is held to, checked at the create and again,
// through the directory's handle, when the new file is put in place: a
// directory is never replaced; an entry of many names only as
// link_trust_posix.h allows it; a file kept without any write bit is
// read-only on purpose, and no run replaces it, root's neither; the rename
// would replace a file that the user may not write as well: refused, as
// writing it would be. A link found there when the file is put in place
// was made meanwhile: the rename replaces the link itself, one of another
// account's refused as every such link is. A failure is about the entry
// `shown`.
OperationResult CheckReplaceable(int directory, const char* name, bool ownTemporary,
                                 std::string_view shown) {
  struct stat info;
  if (::fstatat(directory, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? ResultOf(ErrorCode::kNone, shown) : SystemFailure(errno, shown);
  }
  if (S_ISDIR(info.st_mode)) return SystemFailure(EISDIR, shown);
  LinkRefusal refusal = LinkRefusal::kNone;
  if (int error = CheckHardLinkTrustIn(directory, info, &refusal); error != 0) {
    return LinkTrustFailure(error, refusal, shown);
  }
  if (S_ISLNK(info.st_mode)) {
    int error = CheckLinkTrustIn(directory, info, &refusal);
    return error == 0 ? ResultOf(ErrorCode::kNone, shown) : LinkTrustFailure(error, refusal, shown);
  }
  if (!ownTemporary && (info.st_mode & 0222) == 0) {
    return OwnFailure(ErrorCode::kAccessDenied, "the file is made read-only (no write bit)", shown);
  }
  if (::faccessat(directory, name, W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM)) {
    return SystemFailure(errno, shown);
  }
  return ResultOf(ErrorCode::kNone, shown);
}

// A descriptor of the finished file for reading only, the same file
// whatever its name now leads to: through /proc for a file without a name
// (which gets one first where /proc is missing), else by its hidden name,
// checked to be that file. -1 with `*failure` set when there is none.
int OpenForReadingBack(PendingCreate& pending, std::string_view shown, OperationResult* failure) {
  if (pending.temporary.Empty()) {
    char procPath[40];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", pending.file);
    int fd = ::open(procPath, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) return fd;
    if (errno != ENOENT) {
      *failure = SystemFailure(errno, shown);
      return -1;
    }
    if (int error = NameUnnamed(pending); error != 0) {
      *failure = CreateFailure(error, shown);
      return -1;
    }
  }
  int fd = ::openat(pending.directory, pending.temporary.CString(),
                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *failure = SystemFailure(errno == ELOOP ? EPERM : errno, shown);
    return -1;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0 || info.st_dev != pending.device || info.st_ino != pending.inode) {
    ::close(fd);
    *failure = OwnFailure(ErrorCode::kAccessDenied, "not the file this run wrote there", shown);
    return -1;
  }
  return fd;
}

// Closes the file for writing, which reports a late write error (as NFS
// reports them), and gives its descriptor's number to one for reading
// only, so that the caller's handle reads the file back. The process has
// one thread: no other open can take the number in between.
OperationResult CloseForWriting(PendingCreate& pending, std::string_view shown) {
  OperationResult failure;
  int readable = OpenForReadingBack(pending, shown, &failure);
  if (readable < 0) return failure;
  // Interrupted, the descriptor is closed all the same.
  if (::close(pending.file) != 0 && errno != EINTR) {
    failure = SystemFailure(errno, shown, Writing::kYes);
    pending.file = readable;
    return failure;
  }
  if (::dup3(readable, pending.file, O_CLOEXEC) < 0) {
    failure = SystemFailure(errno, shown);
    pending.file = readable;
    return failure;
  }
  ::close(readable);
  return {};
}

}  // namespace

OperationResult WalkToReplaceable(std::string_view hostPath, bool ownTemporary, WalkedEntry* entry,
                                  PathForm form) {
  if (int error = WalkHostPath(hostPath, entry, nullptr, form); error != 0) {
    return WalkFailure(error, *entry);
  }
  if (int error = FollowFinalLinks(entry); error != 0) return WalkFailure(error, *entry);
  const HostPath& shown = entry->shown;
  if (entry->NamesDirectory()) return SystemFailure(EISDIR, shown);
  if (entry->name[0] == '\0') return ResultOf(ErrorCode::kFileNotFound, shown);  // no name at all
  return CheckReplaceable(entry->directory, entry->name, ownTemporary, shown);
}

OperationResult CreateReplacing(std::string_view hostPath, FileHandle* file, bool ownTemporary,
                                PathForm form) {
  PendingCreate* slot = FreeSlot();
  if (slot == nullptr) return SystemFailure(EMFILE, {});

  WalkedEntry entry;
  OperationResult walked = WalkToReplaceable(hostPath, ownTemporary, &entry, form);
  if (walked.Failed()) return walked;
  slot->target.Truncate(0);
  bool fits = slot->target.Append(entry.name);
  (void)fits;  // a name is far shorter than a path
  slot->directory = entry.ReleaseDirectory();
  slot->ownTemporary = ownTemporary;
  slot->finished = false;

  slot->temporary.Truncate(0);
  int fd = OpenUnnamed(slot->directory);
  if (fd < 0 && UnnamedUnsupported(errno)) fd = OpenNamed(*slot);
  struct stat identity;
  if (fd >= 0 && ::fstat(fd, &identity) != 0) {
    OperationResult failure = SystemFailure(errno, entry.shown);
    ::close(fd);
    if (!slot->temporary.Empty()) ::unlinkat(slot->directory, slot->temporary.CString(), 0);
    CloseDirectory(*slot);
    return failure;
  }
  if (fd < 0) {
    OperationResult failure = CreateFailure(errno, entry.shown);
    CloseDirectory(*slot);
    return failure;
  }
  slot->device = identity.st_dev;
  slot->inode = identity.st_ino;
  slot->file = fd;
  file->descriptor = fd;
  file->path = entry.shown;
  return walked;
}

// EFBIG (over the file-size limit, with SIGXFSZ ignored) is a full disk too.
OperationResult WriteBytes(const FileHandle& file, const void* bytes, std::size_t count) {
  const char* next = static_cast<const char*>(bytes);
  while (count != 0) {
    ssize_t n = ::write(file.descriptor, next, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return SystemFailure(errno, file.path, Writing::kYes);
    }
    if (n == 0) return ResultOf(ErrorCode::kDiskFull, file.path);
    next += n;
    count -= static_cast<std::size_t>(n);
  }
  return {};
}

// The content reaches the disk here, before any rename: otherwise a power
// loss soon after the run can leave the new name on an empty file, and the
// host would show callers a blank bulletin in place of the earlier one. The
// earlier file's group is taken over here too, so that a group that cannot
// be kept fails the run before any file of its set is put in place.
OperationResult FinishCreated(const FileHandle& file) {
  PendingCreate* pending = FindPending(file);
  if (pending == nullptr) return SystemFailure(EBADF, file.path);
  if (pending->finished) return {};
  OperationResult failure;
  if (::fdatasync(file.descriptor) != 0 && errno != EINVAL && errno != EROFS) {
    failure = SystemFailure(errno, file.path, Writing::kYes);
  }
  // Read back before the mode is taken over, which may leave the run's
  // user no read permission.
  if (!failure.Failed()) failure = CloseForWriting(*pending, file.path);
  if (!failure.Failed()) failure = TakeOverOwnerAndMode(*pending, file.path);
  if (failure.Failed()) {
    Discard(*pending);
    return failure;
  }
  pending->finished = true;
  return {};
}

// The entry is checked again, and the earlier file's owner and mode taken
// over again, as it may have changed since the create. The rename replaces
// the target's entry itself: a link of root or the run's user put there
// meanwhile is replaced, never followed.
OperationResult PutCreatedInPlace(const FileHandle& file) {
  groupReplaced = false;
  PendingCreate* pending = FindPending(file);
  if (pending == nullptr) return SystemFailure(EBADF, file.path);
  if (OperationResult finished = FinishCreated(file); finished.Failed()) return finished;
  OperationResult failure = CheckReplaceable(pending->directory, EntryName(pending->target),
                                             pending->ownTemporary, file.path);
  if (!failure.Failed()) failure = TakeOverOwnerAndMode(*pending, file.path);
  if (!failure.Failed() && pending->temporary.Empty()) {
    if (int error = NameUnnamed(*pending); error != 0) failure = CreateFailure(error, file.path);
  }
  struct stat identity {};
  bool identified = !failure.Failed() && ::fstat(file.descriptor, &identity) == 0;
  if (!failure.Failed() && ::renameat(pending->directory, pending->temporary.CString(),
                                      pending->directory, EntryName(pending->target)) != 0) {
    failure = CreateFailure(errno, file.path);
  }
  if (failure.Failed()) {
    Discard(*pending);
    return failure;
  }
  pending->temporary.Truncate(0);
  ::close(file.descriptor);
  pending->file = -1;
  pending->finished = false;
  if (identified) RecordCommitted(pending->directory, pending->target.View(), identity);
  RemoveLeftTemporaries(*pending);
  CloseDirectory(*pending);
  return {};
}

OperationResult CommitCreated(const FileHandle& file) { return PutCreatedInPlace(file); }

bool GroupReplacedAtLastCommit(ReplacedGroup* replaced) {
  if (groupReplaced) *replaced = replacedGroup;
  return groupReplaced;
}

void AbandonCreated(const FileHandle& file) {
  PendingCreate* pending = FindPending(file);
  if (pending != nullptr) {
    Discard(*pending);
  } else if (file.IsOpen()) {
    ::close(file.descriptor);
  }
}

void AbandonAllCreated() {
  for (PendingCreate& pending : pendingCreates) {
    if (pending.file >= 0) Discard(pending);
  }
}

}  // namespace vantor::platform
