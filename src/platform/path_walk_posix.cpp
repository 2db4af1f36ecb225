#include "platform/path_walk_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos_path_posix.h"
#include "platform/error_numbers_posix.h"
#include "platform/link_trust_posix.h"
#include "platform/platform.h"

namespace vantor::platform {

namespace {

constexpr int kMaxLinks = 40;  // as the system itself follows at most

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool CopyName(std::string_view name, char (&to)[NAME_MAX + 1]) {
  if (name.size() > NAME_MAX) return false;
  std::memcpy(to, name.data(), name.size());
  to[name.size()] = '\0';
  return true;
}

// The latest walk named a drive that no table maps: its ENOENT says so.
bool unmappedDriveMet = false;

// The host path taken apart without touching the file system: where it
// starts, and its components joined by "/" with "." dropped and ".." taken
// away as the host reads it (above the start of a relative path it stays,
// for the walk to climb; at a root it stays at the root).
struct HostPathParts {
  enum class Root { kCurrent, kSlash, kDrive } root = Root::kCurrent;
  PosixPath rootPath;           // a drive's root
  char drive = 0;               // its letter
  PosixPath components;         // "A/B/C"
  bool namesDirectory = false;  // ended with a separator or ".."
};

bool DropLastComponent(PosixPath& components) {
  std::string_view text = components.View();
  if (text.empty()) return false;
  std::size_t slash = text.rfind('/');
  std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  if (text.substr(start) == "..") return false;
  components.Truncate(slash == std::string_view::npos ? 0 : slash);
  return true;
}

bool AppendComponent(PosixPath& path, std::string_view component) {
  if (!path.Empty() && path.bytes[path.length - 1] != '/' && !path.Append("/")) return false;
  return path.Append(component);
}

int SplitHostPath(std::string_view hostPath, bool atBackslash, HostPathParts* parts) {
  auto separates = [atBackslash](char c) { return c == '/' || (atBackslash && c == '\\'); };
  if (hostPath.size() >= 2 && IsAsciiLetter(hostPath[0]) && hostPath[1] == ':') {
    PathStatus drive = DriveRoot(hostPath[0], &parts->rootPath);
    if (drive == PathStatus::kUnmappedDrive) {
      unmappedDriveMet = true;
      return ENOENT;
    }
    if (drive == PathStatus::kTooLong) return ENAMETOOLONG;
    if (drive != PathStatus::kOk) return drive.readErrno;
    parts->root = HostPathParts::Root::kDrive;
    parts->drive = hostPath[0];
    hostPath.remove_prefix(2);
  } else if (!hostPath.empty() && separates(hostPath[0])) {
    parts->root = HostPathParts::Root::kSlash;
  }
  PosixPath& components = parts->components;
  bool relative = parts->root == HostPathParts::Root::kCurrent;
  std::string_view last;
  bool endsWithSeparator = !hostPath.empty() && separates(hostPath.back());
  while (!hostPath.empty()) {
    std::size_t end = 0;
    while (end < hostPath.size() && !separates(hostPath[end])) ++end;
    std::string_view component = hostPath.substr(0, end);
    hostPath.remove_prefix(end < hostPath.size() ? end + 1 : end);
    if (!component.empty()) last = component;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (!DropLastComponent(components) && relative && !AppendComponent(components, "..")) {
        return ENAMETOOLONG;
      }
      continue;
    }
    if (component.size() > NAME_MAX || !AppendComponent(components, component)) {
      return ENAMETOOLONG;
    }
  }
  // An empty path names no entry at all (its name is empty).
  parts->namesDirectory =
      !last.empty() && (components.Empty() || endsWithSeparator || last == "." || last == "..");
  return 0;
}

// The directory a walk stands in.
struct Walker {
  int directory = -1;
  int links = 0;

  Walker() = default;
  Walker(const Walker&) = delete;
  Walker& operator=(const Walker&) = delete;
  ~Walker() {
    if (directory >= 0) ::close(directory);
  }
  void Replace(int handle) {
    if (directory >= 0) ::close(directory);
    directory = handle;
  }
};

int OpenDirectoryAsSet(const char* path) {
  int handle = ::open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0 && errno == ENOTDIR) errno = ENOENT;
  return handle;
}

// Finds `name` in `directory`: under its exact spelling, or (`matchCase`)
// as the entry that differs from it only in ASCII letter case, the first in
// byte order when several do. Only ENOENT and ENOTDIR mean "not there"
// (ENOENT is given); any other error is the answer.
int LookUp(int directory, const char* name, bool matchCase, char (&found)[NAME_MAX + 1]) {
  struct stat info;
  std::strcpy(found, name);
  if (::fstatat(directory, name, &info, AT_SYMLINK_NOFOLLOW) == 0) return 0;
  if (errno != ENOENT) return errno;
  if (!matchCase) return ENOENT;
  int readable = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable < 0) return errno == ENOTDIR ? ENOENT : errno;
  DIR* entries = ::fdopendir(readable);
  if (entries == nullptr) {
    int error = errno;
    ::close(readable);
    return error;
  }
  char best[NAME_MAX + 1];
  if (int readError = FirstCaseMatch(entries, name, best); readError != 0) return readError;
  if (best[0] == '\0') return ENOENT;
  std::strcpy(found, best);
  return 0;
}

// Reads the link open as `link` (checked as `info`) into `target`.
int ReadTrustedLink(int link, const struct stat& info, Walker& walker, PosixPath* target) {
  if (int error = CheckLinkTrust(info); error != 0) return error;
  if (++walker.links > kMaxLinks) return ELOOP;
  ssize_t length = ::readlinkat(link, "", target->bytes, PosixPath::kCapacity);
  if (length < 0) return errno;
  if (length == 0) return ENOENT;
  if (static_cast<std::size_t>(length) >= PosixPath::kCapacity) return ENAMETOOLONG;
  target->Truncate(static_cast<std::size_t>(length));
  return 0;
}

int StepInto(Walker& walker, std::string_view name, bool matchCase, char (&found)[NAME_MAX + 1]);

// Walks the directory that a link's target names, from the directory that
// holds the link.
int StepThroughLink(Walker& walker, int link, const struct stat& info) {
  PosixPath target;
  if (int error = ReadTrustedLink(link, info, walker, &target); error != 0) return error;
  std::string_view rest = target.View();
  if (rest.front() == '/') {
    int root = OpenDirectoryAsSet("/");
    if (root < 0) return errno;
    walker.Replace(root);
  }
  while (!rest.empty()) {
    std::size_t end = rest.find('/');
    std::string_view component = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (component.empty() || component == ".") continue;
    char ignored[NAME_MAX + 1];
    if (int error = StepInto(walker, component, false, ignored); error != 0) return error;
  }
  return 0;
}

// Makes the directory `name` of the walker's directory the walker's.
int StepInto(Walker& walker, std::string_view name, bool matchCase, char (&found)[NAME_MAX + 1]) {
  char wanted[NAME_MAX + 1];
  if (!CopyName(name, wanted)) return ENAMETOOLONG;
  if (name == "..") {
    std::strcpy(found, wanted);
    int parent = ::openat(walker.directory, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) return errno;
    walker.Replace(parent);
    return 0;
  }
  if (int error = LookUp(walker.directory, wanted, matchCase, found); error != 0) return error;
  int next = ::openat(walker.directory, found, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (next < 0) return errno;
  struct stat info;
  if (::fstat(next, &info) != 0) {
    int error = errno;
    ::close(next);
    return error;
  }
  if (S_ISDIR(info.st_mode)) {
    walker.Replace(next);
    return 0;
  }
  int error = S_ISLNK(info.st_mode) ? StepThroughLink(walker, next, info) : ENOTDIR;
  ::close(next);
  return error;
}

// The directories kept open: the directory part of a walked path, by what
// names it (where the walk started and the components on the way).
struct KeptDirectory {
  PosixPath key;
  PosixPath shown;
  int handle = -1;
};
constexpr int kMaxKeptDirectories = 8;
KeptDirectory keptDirectories[kMaxKeptDirectories];
int nextKeptSlot = 0;

bool KeyOf(const HostPathParts& parts, bool exact, std::string_view directoryPart, PosixPath* key) {
  char start[64];
  switch (parts.root) {
    case HostPathParts::Root::kCurrent: {
      // A relative path means another directory after a change of directory.
      struct stat current;
      if (::stat(".", &current) != 0) return false;
      std::snprintf(start, sizeof start, ".%llu:%llu|",
                    static_cast<unsigned long long>(current.st_dev),
                    static_cast<unsigned long long>(current.st_ino));
      break;
    }
    case HostPathParts::Root::kSlash:
      std::snprintf(start, sizeof start, "/|");
      break;
    case HostPathParts::Root::kDrive:
      std::snprintf(start, sizeof start, "D");
      break;
  }
  key->Truncate(0);
  if (!key->Append(exact ? "E" : "H") || !key->Append(start)) return false;
  if (parts.root == HostPathParts::Root::kDrive &&
      (!key->Append(parts.rootPath.View()) || !key->Append("|"))) {
    return false;
  }
  return key->Append(directoryPart);
}

const KeptDirectory* FindKept(const PosixPath& key) {
  for (const KeptDirectory& kept : keptDirectories) {
    if (kept.handle < 0 || kept.key.View() != key.View()) continue;
    // A directory removed since (a test's tree rebuilt) is walked afresh.
    struct stat info;
    if (::fstat(kept.handle, &info) == 0 && info.st_nlink > 0) return &kept;
  }
  return nullptr;
}

void Keep(const PosixPath& key, const PosixPath& shown, int handle) {
  for (KeptDirectory& kept : keptDirectories) {
    if (kept.handle >= 0 && kept.key.View() == key.View()) {
      ::close(kept.handle);
      kept.handle = -1;
    }
  }
  KeptDirectory& slot = keptDirectories[nextKeptSlot];
  nextKeptSlot = (nextKeptSlot + 1) % kMaxKeptDirectories;
  int copy = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return;
  if (slot.handle >= 0) ::close(slot.handle);
  slot.handle = copy;
  slot.key.Truncate(0);
  slot.shown.Truncate(0);
  bool fits = slot.key.Append(key.View()) && slot.shown.Append(shown.View());
  if (!fits) {
    ::close(slot.handle);
    slot.handle = -1;
  }
}

bool RootShown(const HostPathParts& parts, PosixPath* shown) {
  shown->Truncate(0);
  switch (parts.root) {
    case HostPathParts::Root::kCurrent:
      if (::getcwd(shown->bytes, PosixPath::kCapacity) == nullptr) return false;
      shown->length = std::strlen(shown->bytes);
      return true;
    case HostPathParts::Root::kSlash:
      return shown->Append("/");
    case HostPathParts::Root::kDrive:
      return shown->Append(parts.rootPath.View());
  }
  return false;
}

int OpenRoot(const HostPathParts& parts) {
  switch (parts.root) {
    case HostPathParts::Root::kCurrent:
      return OpenDirectoryAsSet(".");
    case HostPathParts::Root::kSlash:
      return OpenDirectoryAsSet("/");
    case HostPathParts::Root::kDrive:
      if (int kept = KeptDriveRoot(parts.drive); kept >= 0) {
        return ::fcntl(kept, F_DUPFD_CLOEXEC, 0);
      }
      return OpenDirectoryAsSet(parts.rootPath.CString());
  }
  return -1;
}

void RecordShown(PosixPath& shown, std::string_view name) {
  if (!AppendComponent(shown, name)) shown.Truncate(0);
  RecordLastOperation(shown);
}

// One walk of `hostPath`, split at "\" as well as "/" unless `exact`.
int Walk(std::string_view hostPath, bool exact, WalkedEntry* entry) {
  HostPathParts parts;
  if (int error = SplitHostPath(hostPath, !exact, &parts); error != 0) {
    RecordLastOperation(PosixPath());
    return error;
  }
  std::string_view components = parts.components.View();
  std::string_view directoryPart = components;
  std::string_view name;
  if (!parts.namesDirectory) {
    std::size_t slash = components.rfind('/');
    directoryPart =
        slash == std::string_view::npos ? components.substr(0, 0) : components.substr(0, slash);
    name = slash == std::string_view::npos ? components : components.substr(slash + 1);
  }

  Walker walker;
  PosixPath shown;
  PosixPath key;
  bool keyed = KeyOf(parts, exact, directoryPart, &key);
  if (const KeptDirectory* kept = keyed ? FindKept(key) : nullptr; kept != nullptr) {
    walker.directory = ::fcntl(kept->handle, F_DUPFD_CLOEXEC, 0);
    if (walker.directory < 0) return errno;
    bool fits = shown.Append(kept->shown.View());
    (void)fits;  // the same capacity
  } else {
    if (!RootShown(parts, &shown)) shown.Truncate(0);
    walker.directory = OpenRoot(parts);
    if (walker.directory < 0) {
      int error = errno;
      RecordLastOperation(shown);
      return error;
    }
    std::string_view rest = directoryPart;
    while (!rest.empty()) {
      std::size_t end = rest.find('/');
      std::string_view component = rest.substr(0, end);
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      char found[NAME_MAX + 1];
      if (int error = StepInto(walker, component, !exact, found); error != 0) {
        if (error == ENOENT || error == ENAMETOOLONG) {
          // A directory on the way is missing: the operator is told the
          // whole path that was tried, as written from here on.
          bool fits = AppendComponent(shown, component) &&
                      (rest.empty() || AppendComponent(shown, rest)) &&
                      (name.empty() || AppendComponent(shown, name));
          if (!fits) shown.Truncate(0);
          RecordLastOperation(shown);
        } else {
          RecordShown(shown, found);  // the entry that refused, a link named as the link
        }
        return error;
      }
      if (!AppendComponent(shown, found)) shown.Truncate(0);
    }
    if (keyed) Keep(key, shown, walker.directory);
  }

  if (parts.namesDirectory) {
    std::strcpy(entry->name, ".");
    RecordLastOperation(shown);
  } else {
    char wanted[NAME_MAX + 1];
    bool fits = CopyName(name, wanted);
    (void)fits;  // checked by the split
    int error = LookUp(walker.directory, wanted, !exact, entry->name);
    RecordShown(shown, entry->name);
    if (error != 0 && error != ENOENT) return error;
  }
  if (entry->directory >= 0) ::close(entry->directory);
  entry->directory = walker.directory;
  walker.directory = -1;
  return 0;
}

bool EntryExists(const WalkedEntry& entry) {
  struct stat info;
  return ::fstatat(entry.directory, entry.name, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

WalkedEntry::~WalkedEntry() {
  if (directory >= 0) ::close(directory);
}

int WalkedEntry::ReleaseDirectory() {
  int handle = directory;
  directory = -1;
  return handle;
}

bool HoldsControlByte(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 32) return true;
  }
  return false;
}

int WalkHostPath(std::string_view hostPath, WalkedEntry* entry) {
  ForgetUntrustedLink();
  unmappedDriveMet = false;
  // DOS refuses such a name; here it would end or bend the path.
  if (HoldsControlByte(hostPath)) {
    RecordLastOperation(PosixPath());
    return ENOENT;
  }
  // A POSIX path that names an entry as it stands is taken as it stands,
  // so a directory read back from the system (with a "\" in a name, say)
  // leads where it came from.
  if (!hostPath.empty() && hostPath[0] == '/' && hostPath.find('\\') != std::string_view::npos &&
      Walk(hostPath, true, entry) == 0 && (entry->NamesDirectory() || EntryExists(*entry))) {
    return 0;
  }
  return Walk(hostPath, false, entry);
}

namespace {

// The entry that the link `entry` names, into `entry`; gives ENOENT (and
// leaves `entry` as it was) when the link leads to nothing.
int StepToTarget(Walker& walker, const PosixPath& target, WalkedEntry* entry) {
  std::string_view text = target.View();
  std::size_t slash = text.rfind('/');
  std::string_view way =
      slash == std::string_view::npos ? text.substr(0, 0) : text.substr(0, slash + 1);
  std::string_view last = slash == std::string_view::npos ? text : text.substr(slash + 1);
  if (last.empty() || last == "." || last == "..") {
    way = text;
    last = ".";
  }
  char leadsTo[NAME_MAX + 1];
  if (!CopyName(last, leadsTo)) return ENAMETOOLONG;
  walker.Replace(text.front() == '/' ? OpenDirectoryAsSet("/")
                                     : ::fcntl(entry->directory, F_DUPFD_CLOEXEC, 0));
  if (walker.directory < 0) return errno;
  while (!way.empty()) {
    std::size_t end = way.find('/');
    std::string_view component = way.substr(0, end);
    way.remove_prefix(end == std::string_view::npos ? way.size() : end + 1);
    if (component.empty() || component == ".") continue;
    char ignored[NAME_MAX + 1];
    if (int error = StepInto(walker, component, false, ignored); error != 0) {
      return error == ENOTDIR ? ENOENT : error;
    }
  }
  struct stat there;
  if (std::strcmp(leadsTo, ".") != 0 &&
      ::fstatat(walker.directory, leadsTo, &there, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno;
  }
  ::close(entry->directory);
  entry->directory = walker.directory;
  walker.directory = -1;
  std::strcpy(entry->name, leadsTo);
  return 0;
}

}  // namespace

int FollowFinalLinks(WalkedEntry* entry) {
  Walker walker;
  // The link itself, for a chain that leads to nothing.
  WalkedEntry first;
  first.directory = ::fcntl(entry->directory, F_DUPFD_CLOEXEC, 0);
  if (first.directory < 0) return errno;
  std::strcpy(first.name, entry->name);
  for (;;) {
    if (entry->NamesDirectory()) return 0;
    int link = ::openat(entry->directory, entry->name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (link < 0) return errno == ENOENT ? 0 : errno;
    struct stat info;
    PosixPath target;
    int error = ::fstat(link, &info) != 0 ? errno : 0;
    if (error == 0 && !S_ISLNK(info.st_mode)) {
      ::close(link);
      return 0;
    }
    if (error == 0) error = ReadTrustedLink(link, info, walker, &target);
    ::close(link);
    if (error == 0) error = StepToTarget(walker, target, entry);
    if (error == ENOENT) {
      ::close(entry->directory);
      entry->directory = first.ReleaseDirectory();
      std::strcpy(entry->name, first.name);
      return 0;
    }
    if (error != 0) return error;
  }
}

int WalkError(int errnoValue) {
  if (errnoValue == ENOENT) {
    return FailBecause(3, unmappedDriveMet ? DriveReason() : "No such file or directory");
  }
  int number = ErrorNumberFromErrno(errnoValue);
  return errnoValue == EPERM ? WithUntrustedLinkReason(number) : number;
}

void ForgetDirectoryHandles() {
  for (KeptDirectory& kept : keptDirectories) {
    if (kept.handle >= 0) ::close(kept.handle);
    kept.handle = -1;
  }
}

}  // namespace vantor::platform
