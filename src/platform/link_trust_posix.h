// Which symbolic links the walk of a host path follows.
//
// A link whose owner is neither this process's user nor root may have been
// planted by another account that can write the directory: followed, it
// would turn a privileged run's write to a file of that account's choosing.
#pragma once

#include <sys/stat.h>

namespace vantor::platform {

// Whether the link checked as `link` may be followed: 0 when root or this
// process's effective user owns it, EPERM for any other owner. A refusal is
// remembered until ForgetUntrustedLink, for WithUntrustedLinkReason.
int CheckLinkTrust(const struct stat& link);

// Forgets the refused link: every walk starts without one.
void ForgetUntrustedLink();

// `errorNumber` (the error number of a walk's EPERM), kept with the reason
// "a symbolic link owned by another account" when the walk stopped at such
// a link, so that the operator reads those words rather than the system's.
int WithUntrustedLinkReason(int errorNumber);

}  // namespace vantor::platform
