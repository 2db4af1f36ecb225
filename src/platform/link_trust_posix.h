// Which symbolic links the walk of a host path follows.
//
// A link whose owner is neither this process's user nor root may have been
// planted by another account that can write the directory: followed, it
// would turn a privileged run's write to a file of that account's choosing.
#pragma once

#include <sys/stat.h>

#include <string_view>

namespace vantor::platform {

// Whether the link checked as `link` may be followed: 0 when root or this
// process's effective user owns it, EPERM for any other owner.
int CheckLinkTrust(const struct stat& link);

// What the operator reads of a walk that stopped at such a link, rather
// than the system's words for its EPERM.
inline constexpr std::string_view kForeignLinkWords = "a symbolic link owned by another account";

}  // namespace vantor::platform
