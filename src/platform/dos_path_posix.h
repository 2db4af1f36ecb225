// The host's drives and letter case, on a POSIX file system.
//
// A drive letter's root is looked up first in the drive map of the
// environment variable VANTOR_DRIVES (for boards under DOSBox or dosemu,
// see ParseDriveMap), then in the Wine prefix's drive table: the directory
// $WINEPREFIX/dosdevices (default $HOME/.wine/dosdevices), whose entries
// "c:", "d:", ... link to the drives' roots. A letter neither maps is no
// drive; nothing is hard-wired.
//
// The host's file system ignores letter case, so a component that does not
// exist under its exact name stands for the entry of its directory that
// differs from it only in ASCII letter case (the first in byte order when
// several do). A component matching nothing is kept as written, which is
// the name a new file gets.
#pragma once

#include <dirent.h>
#include <limits.h>

#include <string_view>

#include "base/operation_result.h"
#include "platform/platform.h"
#include "platform/posix_path.h"

namespace vantor::platform {

// How the look-up of a drive's root went. A directory that could not be
// read to its end while a name was looked up ignoring case (an I/O error)
// is no answer at all: the drive is refused with that error, never taken as
// "not found".
struct PathStatus {
  enum Kind { kOkKind, kUnmappedDriveKind, kTooLongKind, kUnreadableDirectoryKind };
  Kind kind = kOkKind;
  int readErrno = 0;  // the errno of the failed directory read

  static const PathStatus kOk;
  static const PathStatus kUnmappedDrive;
  static const PathStatus kTooLong;
  static constexpr PathStatus UnreadableDirectory(int errnoValue) {
    return {kUnreadableDirectoryKind, errnoValue};
  }

  friend constexpr bool operator==(const PathStatus& a, const PathStatus& b) {
    return a.kind == b.kind && a.readErrno == b.readErrno;
  }
};
inline constexpr PathStatus PathStatus::kOk{PathStatus::kOkKind, 0};
inline constexpr PathStatus PathStatus::kUnmappedDrive{PathStatus::kUnmappedDriveKind, 0};
inline constexpr PathStatus PathStatus::kTooLong{PathStatus::kTooLongKind, 0};

// The drive map: the root directory of each drive letter it names (empty
// for the others), as views into the text it was parsed from.
struct DriveMap {
  std::string_view roots[26];
};

// Parses a drive map such as "C=/srv/board/c;D=/srv/cdrom": entries
// separated by ";", each a drive letter (either case), "=" and the drive's
// root as an absolute POSIX path, which may hold any byte but ";" and the
// bytes below 32 (no host name holds one). Empty
// entries are passed over, so an empty text maps nothing. False when the
// text is malformed: an entry without its letter and "=", a root that is
// empty, relative (the run changes its current directory, so it would name
// different directories at different moments) or longer than a path may
// be, or a letter given twice; `*fault`, when given, then names the entry.
bool ParseDriveMap(std::string_view text, DriveMap* map, DriveMapFault* fault = nullptr);

// Whether VANTOR_DRIVES, when it is set, is a well-formed drive map.
bool DriveMapFromEnvironment(DriveMap* map);

// Reads `directory` to its end and closes it: `best` becomes the entry that
// matches `name` ignoring ASCII letter case, the first in byte order when
// several do, empty for none. Gives the errno of a read that failed before
// the end (`best` then empty), else 0.
int FirstCaseMatch(DIR* directory, std::string_view name, char (&best)[NAME_MAX + 1]);

// The root of drive `letter` as the drive table links it. `*whyNone` tells,
// in the words of the operator's error line, why the drive is no drive, or,
// when it gave a root, where that root came from, for a root that turns out
// to lead nowhere.
PathStatus DriveRoot(char letter, PosixPath* root, FailureWords* whyNone);

// Looks every drive up once and keeps, for the rest of the process, the
// directory that each drive's entry in the drive table leads to: from then
// on a drive letter leads to that directory, whatever the process may read
// of the drive table later (its identity changed) and whatever the table
// says then. The directory is reached by its path, with the powers the
// process has when it reaches it.
void KeepDriveTable();

// `path` (relative to the current directory, or absolute) as an absolute
// path, the way the operator is shown an entry: empty when the current
// directory cannot be told or the whole does not fit.
void ShowAbsolute(const PosixPath& path, HostPath* shown);

}  // namespace vantor::platform
