// Host paths walked from directory handles, one component at a time.
//
// The board's own account may write the directories below the operator's
// settings, and may swap any name there between two calls. So a path is
// never handed to the system whole: each component is opened (O_PATH,
// O_NOFOLLOW) from the handle of the directory before it and checked on
// that handle. A symbolic link is followed only when root or this process's
// user owns it; it is read through the handle that was checked and its
// target walked on from the directory that holds the link ("/" for an
// absolute one), never looked up again by name. Any other link ends the
// walk with EPERM. A component that does not exist under its exact name is
// matched ignoring ASCII case in its directory, read through the same
// handle; the components of a link's target are taken as they are written.
//
// The roots that the operator's settings name are followed as set: a
// drive's root (the drive map or the Wine prefix's table), "/" and the
// current directory (the SFPATH directory or the start directory).
//
// The directory of each walked path is kept open for the rest of the
// process: a later walk of the same directory text gets the same directory,
// whatever was renamed or swapped on the way meanwhile.
#pragma once

#include <climits>
#include <cstddef>
#include <string_view>

#include "platform/posix_path.h"

namespace vantor::platform {

// An entry that a walk reached: the directory that holds it and its name
// there, which may not exist (the name a new file gets).
struct WalkedEntry {
  int directory = -1;             // an O_PATH handle of its own, closed with the entry
  char name[NAME_MAX + 1] = ".";  // "." when the path names the directory itself

  WalkedEntry() = default;
  WalkedEntry(const WalkedEntry&) = delete;
  WalkedEntry& operator=(const WalkedEntry&) = delete;
  ~WalkedEntry();

  // Hands the directory handle over to the caller.
  int ReleaseDirectory();
  bool NamesDirectory() const { return name[0] == '.' && name[1] == '\0'; }
};

// Walks `hostPath` to the directory of its last component and matches that
// component's letter case there. Gives 0 or an errno value: ENOENT for a
// path that names nothing that can exist (a byte below 32 anywhere in it, a
// drive the drive table does not map, a directory on the way missing),
// ENOTDIR, EPERM for another account's link, ELOOP, ENAMETOOLONG, or the
// error of a directory that could not be read. Records the entry, or the
// component the walk stopped at, as the path of the latest operation.
int WalkHostPath(std::string_view hostPath, WalkedEntry* entry);

// When the entry is a symbolic link of root or this user, makes `entry` the
// entry it leads to, through every such link. A link that leads to nothing
// stays the entry itself. Gives 0 or an errno value (EPERM for another
// account's link on the way).
int FollowFinalLinks(WalkedEntry* entry);

// The program's error number for an errno value of a walk: a missing or
// unreachable directory on the way is 3.
int WalkError(int errnoValue);

// Whether `text` holds a byte below 32, which no host name may hold.
bool HoldsControlByte(std::string_view text);

// Closes the directories kept open (for tests that rebuild their trees).
void ForgetDirectoryHandles();

}  // namespace vantor::platform
