// What a create of a host path would meet, found without creating anything:
// each rule a create or its commit applies is one function here, tried in
// the order the create tries them.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos_path_posix.h"
#include "platform/platform.h"

namespace vantor::platform {

namespace {

std::size_t NameStart(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// The directory part of `path` with its last "/", "." for a name alone.
bool DirectoryOf(std::string_view path, PosixPath* directory) {
  std::size_t nameStart = NameStart(path);
  directory->Truncate(0);
  return directory->Append(nameStart == 0 ? "." : path.substr(0, nameStart));
}

bool TrustedLink(const struct stat& link) { return link.st_uid == ::geteuid() || link.st_uid == 0; }

// A link on the way to the file whose owner is neither the run's user nor
// root is refused with 5; the others are followed to the file they lead to
// (`*target`), which a create replaces. A dangling link is replaced itself.
int LinkRefusal(const PosixPath& entry, PosixPath* target) {
  target->Truncate(0);
  if (!target->Append(entry.View())) return PathStatusError(PathStatus::kTooLong, false);
  PosixPath step;
  if (!step.Append(entry.View())) return PathStatusError(PathStatus::kTooLong, false);
  for (int depth = 0;; ++depth) {
    struct stat info;
    if (::lstat(step.CString(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      if (depth == 0) return 0;
      break;
    }
    if (!TrustedLink(info)) return ErrorNumberFromErrno(EPERM);
    if (depth == 40) return ErrorNumberFromErrno(ELOOP);
    char text[PosixPath::kCapacity];
    ssize_t length = ::readlink(step.CString(), text, sizeof text);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text) break;
    std::string_view leadsTo(text, static_cast<std::size_t>(length));
    step.Truncate(leadsTo.front() == '/' ? 0 : NameStart(step.View()));
    if (!step.Append(leadsTo)) return PathStatusError(PathStatus::kTooLong, false);
  }
  PosixPath resolved;
  if (::realpath(entry.CString(), resolved.bytes) == nullptr) return 0;  // dangling
  target->Truncate(0);
  bool fits = target->Append(std::string_view(resolved.bytes));
  (void)fits;  // realpath keeps within PATH_MAX
  return 0;
}

// A directory in the file's place cannot be replaced by a file.
int PlaceRefusal(const struct stat& existing) {
  return S_ISDIR(existing.st_mode) ? ErrorNumberFromErrno(EISDIR) : 0;
}

// A file the user may not write is not replaced either.
int WriteBitRefusal(const PosixPath& target) {
  if (::faccessat(AT_FDCWD, target.CString(), W_OK, AT_EACCESS) != 0 &&
      (errno == EACCES || errno == EPERM)) {
    return ErrorNumberFromErrno(errno);
  }
  return 0;
}

// The new file is made in the target's directory: it must be there, and
// the user must be able to add an entry to it.
int DirectoryRefusal(const PosixPath& target) {
  if (NameStart(target.View()) == target.length) return MissingEntryError(target);
  PosixPath directory;
  if (!DirectoryOf(target.View(), &directory)) return PathStatusError(PathStatus::kTooLong, false);
  struct stat info;
  if (::stat(directory.CString(), &info) != 0) {
    return errno == ENOENT ? 3 : ErrorNumberFromErrno(errno);
  }
  if (!S_ISDIR(info.st_mode)) return 3;
  if (::faccessat(AT_FDCWD, directory.CString(), W_OK | X_OK, AT_EACCESS) != 0) {
    return errno == ENOENT ? 3 : ErrorNumberFromErrno(errno);
  }
  return 0;
}

bool InSupplementaryGroups(gid_t group) {
  gid_t groups[256];
  int count = ::getgroups(static_cast<int>(sizeof groups / sizeof groups[0]), groups);
  for (int i = 0; i < count; ++i) {
    if (groups[i] == group) return true;
  }
  return false;
}

// The new file takes over the earlier file's group when it is put in
// place; a user who is not root can give a file only a group of its own.
int GroupRefusal(const struct stat& earlier) {
  if (::geteuid() == 0 || earlier.st_gid == ::getegid() || InSupplementaryGroups(earlier.st_gid)) {
    return 0;
  }
  return ErrorNumberFromErrno(EPERM);
}

EntryKind KindOf(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return EntryKind::kRegularFile;
  if (S_ISDIR(info.st_mode)) return EntryKind::kDirectory;
  return EntryKind::kOther;
}

}  // namespace

int ProbeEntry(std::string_view hostPath, EntryProbe* probe) {
  *probe = EntryProbe{};
  PosixPath entry;
  PathStatus status = TranslateHostPath(hostPath, &entry);
  if (status != PathStatus::kOk) return PathStatusError(status, false);
  probe->path.Assign(PathOfLastOperation());

  struct stat info;
  // What the entry leads to, told even where a create would refuse it.
  if (::stat(entry.CString(), &info) == 0) {
    probe->kind = KindOf(info);
    if (probe->kind == EntryKind::kRegularFile) probe->size = info.st_size;
  }
  PosixPath target;
  if (int error = LinkRefusal(entry, &target); error != 0) return error;
  struct stat existing;
  bool exists = ::stat(target.CString(), &existing) == 0;
  if (exists) {
    if (int error = PlaceRefusal(existing); error != 0) return error;
    if (int error = WriteBitRefusal(target); error != 0) return error;
  }
  if (int error = DirectoryRefusal(target); error != 0) return error;
  if (exists && S_ISREG(existing.st_mode)) {
    // The commit looks at the entry itself, as the rename replaces it.
    struct stat earlier;
    if (::lstat(target.CString(), &earlier) == 0 && S_ISREG(earlier.st_mode)) {
      if (int error = GroupRefusal(earlier); error != 0) {
        probe->refusedAtCommit = true;
        return error;
      }
    }
  }
  return 0;
}

int ProbeDirectoryLock(std::string_view hostPath, bool* held) {
  *held = false;
  PosixPath path;
  PathStatus status = TranslateHostPath(hostPath, &path);
  if (status != PathStatus::kOk) return PathStatusError(status, false);
  PosixPath directory;
  if (!DirectoryOf(path.View(), &directory)) return PathStatusError(PathStatus::kTooLong, false);
  int fd = ::open(directory.CString(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? 3 : ErrorNumberFromErrno(errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    ::flock(fd, LOCK_UN);
  } else {
    *held = errno == EWOULDBLOCK;
  }
  ::close(fd);
  return 0;
}

}  // namespace vantor::platform
