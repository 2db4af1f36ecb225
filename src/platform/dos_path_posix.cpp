#include "platform/dos_path_posix.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/platform.h"

namespace vantor::platform {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

bool Exists(const char* path) {
  struct stat info;
  return ::lstat(path, &info) == 0 || errno != ENOENT;  // unreadable counts as there
}

}  // namespace

int FirstCaseMatch(DIR* directory, std::string_view name, char (&best)[NAME_MAX + 1]) {
  best[0] = '\0';
  int readError = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(directory);
    if (entry == nullptr) {
      readError = errno;
      break;
    }
    if (EqualIgnoringAsciiCase(entry->d_name, name) &&
        (best[0] == '\0' || std::strcmp(entry->d_name, best) < 0)) {
      std::strcpy(best, entry->d_name);
    }
  }
  ::closedir(directory);
  if (readError != 0) best[0] = '\0';
  return readError;
}

namespace {

// `path` ends in `name`, which starts at `nameStart` and does not exist under
// that spelling: replaces it by the entry of its directory that matches it
// ignoring ASCII case, if there is one. Gives the errno of a directory read
// that failed before the end, or of an open of the directory that failed
// otherwise than for a directory that is not there (the name is then left
// as it was), else 0. A missing directory leaves the name as written, for
// the operation on it to report.
int MatchLetterCase(PosixPath& path, std::size_t nameStart) {
  std::size_t directoryEnd = nameStart > 1 ? nameStart - 1 : nameStart;  // "/" stays "/"
  char nameBytes[NAME_MAX + 1];
  std::string_view name(path.bytes + nameStart, path.length - nameStart);
  std::memcpy(nameBytes, name.data(), name.size());
  name = std::string_view(nameBytes, name.size());

  char separator = path.bytes[directoryEnd];
  path.Truncate(directoryEnd);
  DIR* directory = ::opendir(path.Empty() ? "." : path.CString());
  path.bytes[directoryEnd] = separator;
  char best[NAME_MAX + 1] = "";
  int readError = directory == nullptr && errno != ENOENT && errno != ENOTDIR ? errno : 0;
  if (directory != nullptr) readError = FirstCaseMatch(directory, name, best);
  path.Truncate(nameStart);
  bool fits = path.Append(best[0] != '\0' && readError == 0 ? std::string_view(best) : name);
  (void)fits;  // the matched name is as long as the name it stands for
  return readError;
}

bool AppendComponent(PosixPath& path, std::string_view component) {
  if (!path.Empty() && path.bytes[path.length - 1] != '/' && !path.Append("/")) return false;
  return path.Append(component);
}

bool DriveTable(PosixPath* table) {
  const char* prefix = std::getenv("WINEPREFIX");
  if (prefix != nullptr && *prefix != '\0') {
    return table->Append(prefix) && table->Append("/dosdevices");
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return false;
  return table->Append(home) && table->Append("/.wine/dosdevices");
}

int DriveIndex(char letter) { return AsciiLower(letter) - 'a'; }

void Compose(FailureWords* words, std::initializer_list<std::string_view> parts) {
  words->Assign({});
  for (std::string_view part : parts) words->Append(part);
}

// The drive table's entry for a drive at the end of `root` ("c:"), in
// the letter case the table has it.
PathStatus FindTableEntry(PosixPath& root) {
  if (Exists(root.CString())) return PathStatus::kOk;
  if (int error = MatchLetterCase(root, root.length - 2); error != 0) {
    return PathStatus::UnreadableDirectory(error);
  }
  struct stat info;
  return ::lstat(root.CString(), &info) == 0 ? PathStatus::kOk : PathStatus::kUnmappedDrive;
}

// The drive table as KeepDriveTable found it: each drive's answer, and for
// a drive it gave, the directory that the table's entry led to, as a path
// (plain bytes, so that no page of them is touched before the table is
// kept).
struct KeptDrive {
  PathStatus status;
  std::size_t rootLength = 0;
};
KeptDrive keptDrives[26];
char keptRoots[26][PosixPath::kCapacity];
bool drivesKept = false;

// The kept answer for drive `index`, whose table entry ends `root`: the
// directory it led to in place of the entry.
PathStatus KeptTableEntry(int index, PosixPath& root, FailureWords* whyNone) {
  const KeptDrive& kept = keptDrives[index];
  if (kept.status != PathStatus::kOk) return kept.status;
  Compose(whyNone, {"the directory ", std::string_view(keptRoots[index], kept.rootLength),
                    " that the drive table's entry ", root.View(),
                    " led to when the run started does not exist"});
  root.Truncate(0);
  bool fits = root.Append(std::string_view(keptRoots[index], kept.rootLength));
  return fits ? PathStatus::kOk : PathStatus::kTooLong;
}

}  // namespace

bool ParseDriveMap(std::string_view text, DriveMap* map, DriveMapFault* fault) {
  *map = DriveMap{};
  auto refuse = [&](std::string_view entry, std::string_view reason) {
    if (fault != nullptr) *fault = {entry, reason};
    return false;
  };
  while (!text.empty()) {
    std::size_t end = text.find(';');
    std::string_view entry = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (entry.empty()) continue;
    for (char c : entry) {
      if (static_cast<unsigned char>(c) < 32) return refuse(entry, "holds a control character");
    }
    if (entry.size() < 3 || !IsAsciiLetter(entry[0]) || entry[1] != '=') {
      return refuse(entry, "is not LETTER=DIRECTORY");
    }
    std::string_view root = entry.substr(2);
    if (root[0] != '/') return refuse(entry, "names a relative directory, not an absolute one");
    if (root.size() >= PosixPath::kCapacity) {
      return refuse(entry, "names a directory longer than a path may be");
    }
    std::string_view& slot = map->roots[DriveIndex(entry[0])];
    if (!slot.empty()) return refuse(entry, "gives its drive letter a second time");
    slot = root;
  }
  if (fault != nullptr) *fault = {};
  return true;
}

bool DriveMapFromEnvironment(DriveMap* map) {
  return ParseDriveMap(EnvironmentValue("VANTOR_DRIVES"), map);
}

bool DriveMapWellFormed(DriveMapFault* fault) {
  DriveMap map;
  return ParseDriveMap(EnvironmentValue("VANTOR_DRIVES"), &map, fault);
}

PathStatus DriveRoot(char letter, PosixPath* root, FailureWords* whyNone) {
  root->Truncate(0);
  char drive[3] = {
      IsAsciiLetter(letter) ? static_cast<char>(AsciiLower(letter) - 'a' + 'A') : letter, ':',
      '\0'};
  Compose(whyNone, {"no drive ", std::string_view(drive, 2)});
  if (!IsAsciiLetter(letter)) return PathStatus::kUnmappedDrive;
  // The drive map comes first; a malformed one maps no drive at all (the
  // run refuses it before it looks at any path).
  DriveMap map;
  if (!DriveMapFromEnvironment(&map)) return PathStatus::kUnmappedDrive;
  std::string_view mapped = map.roots[DriveIndex(letter)];
  if (!mapped.empty()) {
    Compose(whyNone, {"the directory of the VANTOR_DRIVES entry ", std::string_view(drive, 1), "=",
                      mapped, " does not exist"});
    return root->Append(mapped) ? PathStatus::kOk : PathStatus::kTooLong;
  }
  if (!DriveTable(root)) {
    Compose(whyNone, {"drive ", std::string_view(drive, 2),
                      " is mapped neither by VANTOR_DRIVES nor by a drive table (no WINEPREFIX "
                      "or HOME)"});
    return root->length == 0 ? PathStatus::kUnmappedDrive : PathStatus::kTooLong;
  }
  Compose(whyNone, {"drive ", std::string_view(drive, 2),
                    " is mapped neither by VANTOR_DRIVES nor by the drive table ", root->View()});
  char entry[3] = {AsciiLower(letter), ':', '\0'};
  if (!AppendComponent(*root, entry)) return PathStatus::kTooLong;
  if (drivesKept) return KeptTableEntry(DriveIndex(letter), *root, whyNone);
  if (PathStatus found = FindTableEntry(*root); found != PathStatus::kOk) return found;
  Compose(whyNone, {"the drive table's entry ", root->View(), " leads to no directory"});
  return PathStatus::kOk;
}

// The directory each entry leads to is kept as its path, not as a handle
// opened here: it is reached later with the powers the process has then.
void KeepDriveTable() {
  if (drivesKept) return;
  for (int index = 0; index < 26; ++index) {
    KeptDrive& kept = keptDrives[index];
    PosixPath root;
    FailureWords ignored;
    kept.status = DriveRoot(static_cast<char>('a' + index), &root, &ignored);
    if (kept.status != PathStatus::kOk) continue;
    // An entry that leads nowhere is kept as it is: it leads nowhere later.
    if (::realpath(root.CString(), keptRoots[index]) == nullptr) {
      std::memcpy(keptRoots[index], root.bytes, root.length + 1);
    }
    kept.rootLength = std::strlen(keptRoots[index]);
  }
  drivesKept = true;
}

void ShowAbsolute(const PosixPath& path, HostPath* shown) {
  shown->Assign({});
  if (path.Empty()) return;
  if (path.bytes[0] == '/') {
    shown->Assign(path.View());
    return;
  }
  PosixPath absolute;
  if (::getcwd(absolute.bytes, PosixPath::kCapacity) == nullptr) return;
  absolute.length = std::strlen(absolute.bytes);
  if (AppendComponent(absolute, path.View())) shown->Assign(absolute.View());
}

}  // namespace vantor::platform
