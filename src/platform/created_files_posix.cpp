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
#include "platform/dos_path_posix.h"
#include "platform/error_numbers_posix.h"
#include "platform/identity_posix.h"
#include "platform/link_trust_posix.h"
#include "platform/path_walk_posix.h"
#include "platform/platform.h"

namespace vantor::platform {

namespace {

struct PendingCreate {
  // Open for writing until the file is finished, then for reading only.
  FileHandle file = kNoFile;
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
  if (pending.file != kNoFile) ::close(pending.file);
  if (!pending.temporary.Empty() && pending.directory >= 0 &&
      IsThePendingFile(pending, pending.temporary.CString())) {
    ::unlinkat(pending.directory, pending.temporary.CString(), 0);
  }
  pending.file = kNoFile;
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

// The error number of a failed create in the target's directory.
int CreateError(int errnoValue) {
  return errnoValue == ENOENT ? 3 : ErrorNumberFromErrno(errnoValue);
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
int NameUnnamed(PendingCreate& pending) {
  char procPath[40];
  std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", pending.file);
  unsigned long seed = HiddenNameSeed();
  for (int attempt = 0; attempt < kHiddenNameAttempts; ++attempt) {
    if (!HiddenName(pending.target, HiddenNumber(seed, attempt), &pending.temporary)) {
      pending.temporary.Truncate(0);
      return PathStatusError(PathStatus::kTooLong, false);
    }
    const char* name = pending.temporary.CString();
    int linked = ::linkat(AT_FDCWD, procPath, pending.directory, name, AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == ENOENT)
      linked = ::linkat(pending.file, "", pending.directory, name, AT_EMPTY_PATH);
    if (linked == 0) return 0;
    if (errno != EEXIST) break;
  }
  int error = CreateError(errno);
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
    if (other.file != kNoFile && other.device == info.st_dev && other.inode == info.st_ino) {
      return true;
    }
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
    if (::fstatat(readable, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        CheckHardLinkTrustIn(readable, info) == 0 && now.tv_sec - info.st_mtim.tv_sec > 60 &&
        !HeldPending(info)) {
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
int TakeOwnPrimaryGroup(FileHandle file, const struct stat& created, gid_t earlier) {
  gid_t own = ::getegid();
  if (created.st_gid != own && ::fchown(file, static_cast<uid_t>(-1), own) != 0) {
    return ErrorNumberFromErrno(errno);
  }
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
// run's. Mode failures are ignored: some file systems keep fixed modes.
int TakeOverOwnerAndMode(const PendingCreate& pending) {
  FileHandle file = pending.file;
  struct stat old;
  struct stat created;
  if (::fstatat(pending.directory, EntryName(pending.target), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(old.st_mode)) {
    if (int error = CheckHardLinkTrustIn(pending.directory, old); error != 0) {
      return WalkError(error);
    }
    if (::fstat(file, &created) != 0) return ErrorNumberFromErrno(errno);
    if (created.st_gid != old.st_gid && ::fchown(file, static_cast<uid_t>(-1), old.st_gid) != 0) {
      if (errno == EPERM && IdentityChanged()) {
        if (int error = TakeOwnPrimaryGroup(file, created, old.st_gid); error != 0) return error;
      } else {
        int number = ErrorNumberFromErrno(errno);
        return FailBecause(number, GroupNotKeptReason(old.st_gid));
      }
    }
    if (created.st_uid != old.st_uid) {
      int ignored = ::fchown(file, old.st_uid, static_cast<gid_t>(-1));
      (void)ignored;
    }
    // Never the set-user-ID, set-group-ID or sticky bit: the entry may be
    // another account's hard link to a program.
    ::fchmod(file, old.st_mode & 0777);
    return 0;
  }
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(file, 0666 & ~mask);
  return 0;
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
// account's refused as every such link is.
int CheckReplaceable(int directory, const char* name, bool ownTemporary) {
  struct stat info;
  if (::fstatat(directory, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? 0 : ErrorNumberFromErrno(errno);
  }
  if (S_ISDIR(info.st_mode)) return ErrorNumberFromErrno(EISDIR);
  if (int error = CheckHardLinkTrustIn(directory, info); error != 0) return WalkError(error);
  if (S_ISLNK(info.st_mode)) {
    int error = CheckLinkTrustIn(directory, info);
    return error == 0 ? 0 : WalkError(error);
  }
  if (!ownTemporary && (info.st_mode & 0222) == 0) {
    return FailBecause(5, "the file is made read-only (no write bit)");
  }
  if (::faccessat(directory, name, W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM)) {
    return ErrorNumberFromErrno(errno);
  }
  return 0;
}

// A handle of the finished file for reading only, the same file whatever
// its name now leads to: through /proc for a file without a name (which
// gets one first where /proc is missing), else by its hidden name, checked
// to be that file.
int OpenForReadingBack(PendingCreate& pending) {
  if (pending.temporary.Empty()) {
    char procPath[40];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", pending.file);
    int fd = ::open(procPath, O_RDONLY | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) return fd >= 0 ? fd : -ErrorNumberFromErrno(errno);
    if (int error = NameUnnamed(pending); error != 0) return -error;
  }
  int fd = ::openat(pending.directory, pending.temporary.CString(),
                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -ErrorNumberFromErrno(errno == ELOOP ? EPERM : errno);
  struct stat info;
  if (::fstat(fd, &info) != 0 || info.st_dev != pending.device || info.st_ino != pending.inode) {
    ::close(fd);
    return -FailBecause(5, "not the file this run wrote there");
  }
  return fd;
}

// Closes the file for writing, which reports a late write error (as NFS
// reports them), and gives its handle's number to a handle for reading
// only, so that the caller's handle reads the file back. The process has
// one thread: no other open can take the number in between.
int CloseForWriting(PendingCreate& pending) {
  int readable = OpenForReadingBack(pending);
  if (readable < 0) return -readable;
  // Interrupted, the descriptor is closed all the same.
  if (::close(pending.file) != 0 && errno != EINTR) {
    int error = ErrorNumberFromErrno(errno, true);
    pending.file = readable;
    return error;
  }
  int moved = ::dup3(readable, pending.file, O_CLOEXEC);
  int error = moved < 0 ? ErrorNumberFromErrno(errno) : 0;
  if (moved < 0) {
    pending.file = readable;
  } else {
    ::close(readable);
  }
  return error;
}

}  // namespace

int WalkToReplaceable(std::string_view hostPath, bool ownTemporary, WalkedEntry* entry) {
  if (int error = WalkHostPath(hostPath, entry); error != 0) return WalkError(error);
  if (int error = FollowFinalLinks(entry); error != 0) return WalkError(error);
  if (entry->NamesDirectory()) return ErrorNumberFromErrno(EISDIR);
  if (entry->name[0] == '\0') return 2;  // no name at all
  return CheckReplaceable(entry->directory, entry->name, ownTemporary);
}

int CreateReplacing(std::string_view hostPath, FileHandle* file, bool ownTemporary) {
  PendingCreate* slot = FreeSlot();
  if (slot == nullptr) return ErrorNumberFromErrno(EMFILE);

  WalkedEntry entry;
  if (int error = WalkToReplaceable(hostPath, ownTemporary, &entry); error != 0) return error;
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
    int error = ErrorNumberFromErrno(errno);
    ::close(fd);
    if (!slot->temporary.Empty()) ::unlinkat(slot->directory, slot->temporary.CString(), 0);
    CloseDirectory(*slot);
    return error;
  }
  if (fd < 0) {
    int error =
        errno == ENAMETOOLONG ? PathStatusError(PathStatus::kTooLong, false) : CreateError(errno);
    CloseDirectory(*slot);
    return error;
  }
  slot->device = identity.st_dev;
  slot->inode = identity.st_ino;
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

// The content reaches the disk here, before any rename: otherwise a power
// loss soon after the run can leave the new name on an empty file, and the
// host would show callers a blank bulletin in place of the earlier one. The
// earlier file's group is taken over here too, so that a group that cannot
// be kept fails the run before any file of its set is put in place.
int FinishCreated(FileHandle file) {
  PendingCreate* pending = FindPending(file);
  if (pending == nullptr) return ErrorNumberFromErrno(EBADF);
  if (pending->finished) return 0;
  int error = 0;
  if (::fdatasync(file) != 0 && errno != EINVAL && errno != EROFS) {
    error = ErrorNumberFromErrno(errno, true);
  }
  // Read back before the mode is taken over, which may leave the run's
  // user no read permission.
  if (error == 0) error = CloseForWriting(*pending);
  if (error == 0) error = TakeOverOwnerAndMode(*pending);
  if (error != 0) {
    Discard(*pending);
    return error;
  }
  pending->finished = true;
  return 0;
}

// The entry is checked again, and the earlier file's owner and mode taken
// over again, as it may have changed since the create. The rename replaces
// the target's entry itself: a link of root or the run's user put there
// meanwhile is replaced, never followed.
int PutCreatedInPlace(FileHandle file) {
  groupReplaced = false;
  PendingCreate* pending = FindPending(file);
  if (pending == nullptr) return ErrorNumberFromErrno(EBADF);
  if (int error = FinishCreated(file); error != 0) return error;
  int error =
      CheckReplaceable(pending->directory, EntryName(pending->target), pending->ownTemporary);
  if (error == 0) error = TakeOverOwnerAndMode(*pending);
  if (error == 0 && pending->temporary.Empty()) error = NameUnnamed(*pending);
  struct stat identity {};
  bool identified = error == 0 && ::fstat(file, &identity) == 0;
  if (error == 0 && ::renameat(pending->directory, pending->temporary.CString(), pending->directory,
                               EntryName(pending->target)) != 0) {
    error = CreateError(errno);
  }
  if (error != 0) {
    Discard(*pending);
    return error;
  }
  pending->temporary.Truncate(0);
  ::close(file);
  pending->file = kNoFile;
  pending->finished = false;
  if (identified) RecordCommitted(pending->directory, pending->target.View(), identity);
  RemoveLeftTemporaries(*pending);
  CloseDirectory(*pending);
  return 0;
}

int CommitCreated(FileHandle file) { return PutCreatedInPlace(file); }

bool GroupReplacedAtLastCommit(ReplacedGroup* replaced) {
  if (groupReplaced) *replaced = replacedGroup;
  return groupReplaced;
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
