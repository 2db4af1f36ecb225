#include "platform/path_walk_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_path_posix.h"
#include "platform/failures_posix.h"
#include "platform/link_trust_posix.h"
#include "platform/platform.h"

namespace vantor::platform {

namespace {

constexpr int kMaxLinks = 40;  // as the system itself follows at most

bool CopyName(std::string_view name, char (&to)[NAME_MAX + 1]) {
  if (name.size() > NAME_MAX) return false;
  std::memcpy(to, name.data(), name.size());
  to[name.size()] = '\0';
  return true;
}

bool AppendComponent(PosixPath& path, std::string_view component) {
  if (!path.Empty() && path.bytes[path.length - 1] != '/' && !path.Append("/")) return false;
  return path.Append(component);
}

// The directory a walk stands in.
struct Walker {
  int directory = -1;
  int links = 0;
  LinkRefusal linkRefusal = LinkRefusal::kNone;  // the link the walk stopped at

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

int Duplicate(int handle) { return ::fcntl(handle, F_DUPFD_CLOEXEC, 0); }

// A handle closed on every way out, unless it is handed on.
struct OwnedHandle {
  int handle = -1;

  explicit OwnedHandle(int held) : handle(held) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() {
    if (handle >= 0) ::close(handle);
  }
  int Release() {
    int held = handle;
    handle = -1;
    return held;
  }
};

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

// Reads the link open as `link` (checked as `info`), which stands in the
// directory open as `directory`, into `target`.
int ReadTrustedLink(int directory, int link, const struct stat& info, Walker& walker,
                    PosixPath* target) {
  if (int error = CheckLinkTrustIn(directory, info, &walker.linkRefusal); error != 0) {
    return error;
  }
  if (++walker.links > kMaxLinks) return ELOOP;
  ssize_t length = ::readlinkat(link, "", target->bytes, PosixPath::kCapacity);
  if (length < 0) return errno;
  if (length == 0) return ENOENT;
  if (static_cast<std::size_t>(length) >= PosixPath::kCapacity) return ENAMETOOLONG;
  target->Truncate(static_cast<std::size_t>(length));
  return 0;
}

int StepInto(Walker& walker, std::string_view name, bool matchCase, char (&found)[NAME_MAX + 1]);

// Walks the directories of `way`, a link's target as it is written, from
// the walker's directory.
int StepAlong(Walker& walker, std::string_view way) {
  PathComponents components{way, PathSeparators::kPosix};
  for (std::string_view component; NextComponent(components, &component);) {
    char ignored[NAME_MAX + 1];
    if (int error = StepInto(walker, component, false, ignored); error != 0) return error;
  }
  return 0;
}

// Walks the directory that a link's target names, from the directory that
// holds the link.
int StepThroughLink(Walker& walker, int link, const struct stat& info) {
  PosixPath target;
  if (int error = ReadTrustedLink(walker.directory, link, info, walker, &target); error != 0) {
    return error;
  }
  if (target.bytes[0] == '/') {
    int root = OpenDirectoryAsSet("/");
    if (root < 0) return errno;
    walker.Replace(root);
  }
  return StepAlong(walker, target.View());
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

// The text directory from its lock on, and how the walks that stand in it
// reach it; every other walk is made afresh.
struct HeldDirectory {
  WalkedDirectory reached;
  dev_t startDevice = 0;
  ino_t startInode = 0;
  int handle = -1;
};
// By HeldDirectorySlot.
HeldDirectory heldDirectories[2];

// The held directory that a walk from `start` along `components` stands
// in; null for none.
const HeldDirectory* HeldDirectoryOf(int start, bool exact, std::string_view components) {
  for (const HeldDirectory& held : heldDirectories) {
    if (held.handle < 0 || held.reached.exact != exact || held.reached.components != components) {
      continue;
    }
    struct stat info;
    if (::fstat(start, &info) == 0 && info.st_dev == held.startDevice &&
        info.st_ino == held.startInode) {
      return &held;
    }
  }
  return nullptr;
}

// Where the walk of `form` starts, as the operator is shown it: the current
// directory, "/", or the drive's root. Gives 0 or an errno value; a drive
// that no table maps is noted in `entry`.
int StartShown(const HostPathForm& form, PosixPath* shown, WalkedEntry* entry) {
  shown->Truncate(0);
  switch (form.start) {
    case HostPathStart::kCurrentDirectory:
      if (::getcwd(shown->bytes, PosixPath::kCapacity) == nullptr) {
        shown->Truncate(0);
      } else {
        shown->length = std::strlen(shown->bytes);
      }
      return 0;
    case HostPathStart::kSlash:
      return shown->Append("/") ? 0 : ENAMETOOLONG;
    case HostPathStart::kDrive:
      break;
  }
  FailureWords whyNone;
  PathStatus drive = DriveRoot(form.drive, shown, &whyNone);
  if (drive == PathStatus::kUnmappedDrive) {
    entry->unmappedDrive = true;
    entry->driveWords = whyNone;
  }
  if (drive == PathStatus::kTooLong) return ENAMETOOLONG;
  return drive == PathStatus::kOk ? 0 : drive.readErrno != 0 ? drive.readErrno : ENOENT;
}

void ShowComponent(PosixPath& shown, std::string_view name) {
  if (!AppendComponent(shown, name)) shown.Truncate(0);
}

// Makes the held directory the walker's. One removed since is gone for
// good, whatever was made in its place: ENOENT, `name` in it named.
int EnterHeldDirectory(const HeldDirectory& held, Walker& walker, std::string_view name,
                       PosixPath& shown) {
  shown.Truncate(0);
  bool copied = shown.Append(held.reached.shown.View());
  (void)copied;  // the same capacity
  struct stat info;
  if (::fstat(held.handle, &info) != 0) return errno;
  if (info.st_nlink == 0) {
    ShowComponent(shown, name);
    return ENOENT;
  }
  walker.Replace(Duplicate(held.handle));
  return walker.directory < 0 ? errno : 0;
}

// Steps through `directories`, the components before the entry `name`,
// `shown` following. On a failure `shown` is the component that refused (a
// link named as the link), or, when a directory on the way is missing, the
// whole path that was tried, as written from there on.
int WalkDirectories(Walker& walker, std::string_view directories, std::string_view name,
                    bool matchCase, PosixPath& shown) {
  PathComponents components{directories, PathSeparators::kPosix};
  for (std::string_view component; NextComponent(components, &component);) {
    char found[NAME_MAX + 1];
    int error = StepInto(walker, component, matchCase, found);
    if (error == ENOENT || error == ENAMETOOLONG) {
      bool fits = AppendComponent(shown, component) &&
                  (components.rest.empty() || AppendComponent(shown, components.rest)) &&
                  (name.empty() || AppendComponent(shown, name));
      if (!fits) shown.Truncate(0);
      return error;
    }
    if (error != 0) {
      ShowComponent(shown, found);
      return error;
    }
    if (!AppendComponent(shown, found)) shown.Truncate(0);
  }
  return 0;
}

// Hands the walker's directory over to `entry`, with the entry's name there
// after the letter-case match.
int ArriveAtEntry(Walker& walker, std::string_view name, bool namesDirectory, bool matchCase,
                  PosixPath& shown, WalkedEntry* entry) {
  if (namesDirectory) {
    std::strcpy(entry->name, ".");
  } else {
    char wanted[NAME_MAX + 1];
    bool fits = CopyName(name, wanted);
    (void)fits;  // checked by the parse
    int error = LookUp(walker.directory, wanted, matchCase, entry->name);
    ShowComponent(shown, entry->name);
    if (error != 0 && error != ENOENT) return error;
  }
  if (entry->directory >= 0) ::close(entry->directory);
  entry->directory = walker.directory;
  walker.directory = -1;
  return 0;
}

// Takes `hostPath` apart, split as `separators` says, and finds where its
// walk starts, as the operator is shown it. A path no walk may follow is
// refused here with its errno, `shown` what it named.
int TakeApart(std::string_view hostPath, PathSeparators separators, HostPathForm* form,
              PosixPath* shown, WalkedEntry* entry) {
  bool fits = ParseHostPath(hostPath, separators, form);
  if (int error = StartShown(*form, shown, entry); error != 0) {
    shown->Truncate(0);
    return error;
  }
  // DOS refuses a name with such a byte; here it would end or bend the
  // path. Nothing is looked up, the path is named as it was written.
  if (form->holdsControlByte) {
    if (!fits || !AppendComponent(*shown, form->components.View())) shown->Truncate(0);
    return ENOENT;
  }
  if (!fits) {
    shown->Truncate(0);
    return ENAMETOOLONG;
  }
  return 0;
}

void NoteReached(WalkedDirectory* reached, OwnedHandle& start, bool exact,
                 std::string_view directories, const PosixPath& shown) {
  if (reached->start >= 0) ::close(reached->start);
  reached->start = start.Release();
  reached->exact = exact;
  reached->components.Assign(directories);
  reached->shown.Truncate(0);
  bool copied = reached->shown.Append(shown.View());
  (void)copied;  // the same capacity
}

// One walk of `hostPath`, `shown` following it: at "/" alone for a POSIX
// path as it stands, whose names are taken exactly as they are.
int WalkShowing(std::string_view hostPath, PathSeparators separators, Walker& walker,
                PosixPath& shown, WalkedEntry* entry, WalkedDirectory* reached) {
  HostPathForm form;
  if (int error = TakeApart(hostPath, separators, &form, &shown, entry); error != 0) return error;
  bool current = form.start == HostPathStart::kCurrentDirectory;
  walker.directory = OpenDirectoryAsSet(current ? "." : shown.CString());
  if (walker.directory < 0) return errno;
  OwnedHandle start(reached != nullptr ? Duplicate(walker.directory) : -1);
  if (reached != nullptr && start.handle < 0) return errno;

  bool exact = separators == PathSeparators::kPosix;
  std::string_view directories = DirectoryPart(form);
  const HeldDirectory* held = HeldDirectoryOf(walker.directory, exact, directories);
  int error = held != nullptr
                  ? EnterHeldDirectory(*held, walker, EntryName(form), shown)
                  : WalkDirectories(walker, directories, EntryName(form), !exact, shown);
  if (error != 0) return error;
  if (reached != nullptr) NoteReached(reached, start, exact, directories, shown);
  return ArriveAtEntry(walker, EntryName(form), form.namesDirectory, !exact, shown, entry);
}

int Walk(std::string_view hostPath, PathSeparators separators, WalkedEntry* entry,
         WalkedDirectory* reached) {
  Walker walker;
  PosixPath shown;
  int error = WalkShowing(hostPath, separators, walker, shown, entry, reached);
  ShowAbsolute(shown, &entry->shown);
  if (walker.linkRefusal != LinkRefusal::kNone) entry->linkRefusal = walker.linkRefusal;
  return error;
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

WalkedDirectory::~WalkedDirectory() {
  if (start >= 0) ::close(start);
}

int WalkHostPath(std::string_view hostPath, WalkedEntry* entry, WalkedDirectory* reached,
                 PathForm form) {
  entry->linkRefusal = LinkRefusal::kNone;
  entry->unmappedDrive = false;
  if (form == PathForm::kPosix) return Walk(hostPath, PathSeparators::kPosix, entry, reached);
  // A POSIX path that names an entry as it stands is taken as it stands,
  // so a directory read back from the system (with a "\" in a name, say)
  // leads where it came from.
  if (!hostPath.empty() && hostPath[0] == '/' && hostPath.find('\\') != std::string_view::npos &&
      Walk(hostPath, PathSeparators::kPosix, entry, reached) == 0 &&
      (entry->NamesDirectory() || EntryExists(*entry))) {
    return 0;
  }
  return Walk(hostPath, PathSeparators::kHost, entry, reached);
}

void HoldDirectory(HeldDirectorySlot slot, WalkedDirectory* reached, int directory) {
  HeldDirectory& held = heldDirectories[static_cast<int>(slot)];
  struct stat start;
  if (::fstat(reached->start, &start) != 0) {
    ::close(directory);
    return;
  }
  if (held.handle >= 0) ::close(held.handle);
  if (held.reached.start >= 0) ::close(held.reached.start);
  held.handle = directory;
  held.startDevice = start.st_dev;
  held.startInode = start.st_ino;
  held.reached.start = reached->start;
  reached->start = -1;
  held.reached.exact = reached->exact;
  held.reached.components = reached->components;
  held.reached.shown.Truncate(0);
  bool copied = held.reached.shown.Append(reached->shown.View());
  (void)copied;  // the same capacity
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
  walker.Replace(text.front() == '/' ? OpenDirectoryAsSet("/") : Duplicate(entry->directory));
  if (walker.directory < 0) return errno;
  if (int error = StepAlong(walker, way); error != 0) return error == ENOTDIR ? ENOENT : error;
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

int FollowLinks(Walker& walker, WalkedEntry* entry) {
  // The link itself, for a chain that leads to nothing.
  WalkedEntry first;
  first.directory = Duplicate(entry->directory);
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
    if (error == 0) error = ReadTrustedLink(entry->directory, link, info, walker, &target);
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

}  // namespace

int FollowFinalLinks(WalkedEntry* entry) {
  Walker walker;
  int error = FollowLinks(walker, entry);
  if (walker.linkRefusal != LinkRefusal::kNone) entry->linkRefusal = walker.linkRefusal;
  return error;
}

OperationResult WalkFailure(int errnoValue, const WalkedEntry& entry) {
  if (errnoValue == ENOENT) {
    return OwnFailure(ErrorCode::kPathNotFound, entry.unmappedDrive ? entry.driveWords.View() : "",
                      entry.shown);
  }
  return LinkTrustFailure(errnoValue, entry.linkRefusal, entry.shown);
}

}  // namespace vantor::platform
