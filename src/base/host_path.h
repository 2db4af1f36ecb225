// Host paths taken apart, without touching any file system: the one reading
// of their form that the walk, the change of directory, the bulletin paths
// and the reports share.
//
// A host path is written as the board writes it ("C:\SF\TEXT\", "LOGS\",
// "..\HOST") or as a POSIX path. "\" and "/" both separate components; a
// POSIX path taken as it stands is split at "/" alone and has no drive. A
// leading ASCII letter and colon name a drive, and the rest of the path is
// taken from that drive's root: there is no current directory per drive, so
// "D:TEXT\" is TEXT in the root of D:, as "D:\TEXT\" is. Without a drive, a
// path that starts with a separator starts at "/", any other at the current
// directory. Empty components and "." are dropped; ".." takes the component
// before it away as the host reads it, and never climbs above a drive's
// root or "/"; above the start of a relative path it stays, for the walk to
// climb. A byte below 32 is part of no host name (the host's system refuses
// such a name): a path holding one names nothing, and is never cut short
// there.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/byte_string.h"

namespace vantor {

// The longest component and the longest path the system takes, as Linux
// has them (NAME_MAX, and PATH_MAX less its NUL): a longer one is refused,
// never cut.
constexpr std::size_t kLongestHostName = 255;
constexpr std::size_t kLongestHostPath = 4095;

enum class PathSeparators { kHost, kPosix };  // "\" and "/", or "/" alone

// The components of a text, one at a time, the empty ones and "." passed
// over: neither names anything.
struct PathComponents {
  std::string_view rest;  // what follows the latest component given
  PathSeparators separators = PathSeparators::kPosix;
};

// Gives the next component and takes it off `rest`; false after the last.
bool NextComponent(PathComponents& components, std::string_view* component);

enum class HostPathStart { kCurrentDirectory, kSlash, kDrive };

struct HostPathForm {
  HostPathStart start = HostPathStart::kCurrentDirectory;
  char drive = 0;       // the letter as written, for kDrive
  HostPath components;  // "A/B/C": "." dropped, ".." taken away where it can be
  // The path names the directory its components lead to (it ends with a
  // separator, ".", or ".."), not an entry in it. An empty path, or a start
  // alone ("C:", "/"), names neither: its entry's name is empty.
  bool namesDirectory = false;
  bool holdsControlByte = false;  // a byte below 32 anywhere
};

// The drive letter that `hostPath` starts with, as written; 0 for none.
char LeadingDrive(std::string_view hostPath);

// Takes `hostPath` apart. The start and `holdsControlByte` are always
// filled; false when a component is longer than kLongestHostName or the
// components do not fit in kLongestHostPath bytes.
bool ParseHostPath(std::string_view hostPath, PathSeparators separators, HostPathForm* form);

// The components before the entry (all of them when the path names a
// directory), and the entry's name as written (empty then).
std::string_view DirectoryPart(const HostPathForm& form);
std::string_view EntryName(const HostPathForm& form);

}  // namespace vantor
