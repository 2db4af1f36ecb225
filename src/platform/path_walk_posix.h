// Host paths walked from directory handles, one component at a time.
//
// The board's own account may write the directories below the operator's
// settings, and may swap any name there between two calls. So a path is
// never handed to the system whole: it is taken apart as the host reads it
// (base/host_path.h), and each component is opened (O_PATH, O_NOFOLLOW)
// from the handle of the directory before it and checked on that handle. A
// symbolic link is followed only when root or this process's user owns it
// and the directory that holds it (link_trust_posix.h); it is read through
// the handle that was checked and its target walked on from the directory
// that holds the link ("/" for an absolute one), never looked up again by
// name. Any other link ends the walk with EPERM. A
// component that does not exist under its exact name is matched ignoring
// ASCII case in its directory, read through the same handle; the components
// of a link's target are taken as they are written.
//
// A walk starts at a root that the operator's settings name, followed as
// it is set: a drive's root (the drive map or the Wine prefix's table), "/",
// or the current directory (the start directory; during the node record's
// stage, the SFPATH directory, itself reached by a walk).
//
// The text directory, once locked, is held for the rest of the process: a
// later walk of the same directory text from the same start stands in it,
// whatever was renamed, removed or put in its place on the way meanwhile.
// So is a second locked directory (that of the history). Every other walk
// is made afresh.
#pragma once

#include <climits>
#include <cstddef>
#include <string_view>

#include "base/byte_string.h"
#include "base/host_path.h"
#include "base/operation_result.h"
#include "platform/link_trust_posix.h"
#include "platform/platform.h"
#include "platform/posix_path.h"

namespace vantor::platform {

static_assert(kLongestHostName == NAME_MAX && kLongestHostPath + 1 == PATH_MAX);

// An entry that a walk reached: the directory that holds it and its name
// there, which may not exist (the name a new file gets).
struct WalkedEntry {
  int directory = -1;             // an O_PATH handle of its own, closed with the entry
  char name[NAME_MAX + 1] = ".";  // "." when the path names the directory itself
  // The entry as the operator is shown it (as OperationResult::path), or
  // the component the walk stopped at when it failed (the whole path as
  // written from there on, when it holds a byte below 32 or a directory is
  // missing); empty when the walk names none.
  HostPath shown;
  // What the walk refused that the system itself would have taken: a link
  // (its EPERM), or a drive that no table maps (its ENOENT), and why.
  LinkRefusal linkRefusal = LinkRefusal::kNone;
  bool unmappedDrive = false;
  FailureWords driveWords;

  WalkedEntry() = default;
  WalkedEntry(const WalkedEntry&) = delete;
  WalkedEntry& operator=(const WalkedEntry&) = delete;
  ~WalkedEntry();

  // Hands the directory handle over to the caller.
  int ReleaseDirectory();
  bool NamesDirectory() const { return name[0] == '.' && name[1] == '\0'; }
};

// How a walk reached the directory of its entry. Its key is the directory
// the walk started from, held open so that no other directory can come to
// have its device and inode, and the components on the way as the host
// path gives them: two walks with the same key stand in the same directory.
struct WalkedDirectory {
  int start = -1;      // an O_PATH handle of its own, closed with the record
  bool exact = false;  // walked as a POSIX path as it stands
  HostPath components;
  PosixPath shown;  // the directory as the operator is shown it

  WalkedDirectory() = default;
  WalkedDirectory(const WalkedDirectory&) = delete;
  WalkedDirectory& operator=(const WalkedDirectory&) = delete;
  ~WalkedDirectory();
};

// Walks `hostPath` to the directory of its last component and matches that
// component's letter case there. Gives 0 or an errno value: ENOENT for a
// path that names nothing that can exist (a byte below 32 anywhere in it, a
// drive the drive table does not map, a directory on the way missing),
// ENOTDIR, EPERM for a link the walk does not follow, ELOOP, ENAMETOOLONG,
// or the error of a directory that could not be read; `entry` shows where
// it got to and what it refused. `reached`, when given, tells how the walk
// reached the entry's directory.
// A POSIX path (`form`) is walked as it stands: split at "/" alone, its
// names exact.
int WalkHostPath(std::string_view hostPath, WalkedEntry* entry, WalkedDirectory* reached = nullptr,
                 PathForm form = PathForm::kHost);

// The directories held for the rest of the process once locked: the text
// directory, and a second one for a file of the program's own.
enum class HeldDirectorySlot { kText, kSecond };

// Holds `directory` (a handle of its own, taken over) in `slot`, in place
// of the one held there before: the directory that the walk `reached`
// tells of (its start taken over too).
void HoldDirectory(HeldDirectorySlot slot, WalkedDirectory* reached, int directory);

// When the entry is a symbolic link that the walk follows, makes `entry`
// the entry it leads to, through every such link. A link that leads to
// nothing stays the entry itself, and so does the entry shown. Gives 0 or
// an errno value (EPERM for a link on the way that the walk does not
// follow, noted in `entry`).
int FollowFinalLinks(WalkedEntry* entry);

// The failure of a walk of `entry` (or of a step after it) that ended with
// `errnoValue`: a missing or unreachable directory on the way is
// kPathNotFound; about the entry shown.
OperationResult WalkFailure(int errnoValue, const WalkedEntry& entry);

}  // namespace vantor::platform
