// Which links a run follows and which entries of many names it uses.
//
// A symbolic link whose owner is neither this process's user nor root may
// have been planted by another account that can write the directory:
// followed, it would turn a privileged run's write to a file of that
// account's choosing. Where a link stands counts as well: a link keeps its
// owner when another account makes a hard link of it (root's links to root's
// files are on every system) or renames it into a directory of its own,
// where a relative target leads somewhere else. So a link is followed only
// in a directory of root or this user. A file of more than one name may be
// another account's hard link to a file it could not otherwise reach, so it
// is used only in a directory that root, this user or the file's owner
// holds.
#pragma once

#include <sys/stat.h>

namespace vantor::platform {

// Whether the link checked as `link`, in the directory checked as
// `directory`, may be followed: 0 when root or this process's effective
// user owns the link and the directory, EPERM otherwise. A refusal is
// remembered until ForgetUntrustedLink, for WithUntrustedLinkReason.
int CheckLinkTrust(const struct stat& link, const struct stat& directory);

// Whether the entry checked as `entry`, anything but a directory (which has
// one name), in the directory checked as `directory`, may be used: 0 for an
// entry of one name, or in a directory of root, this process's effective
// user or the entry's owner; EPERM otherwise, remembered as above.
int CheckHardLinkTrust(const struct stat& entry, const struct stat& directory);

// The same for an entry in the directory open as `directory`, checked on
// that handle; an errno value when it cannot be checked.
int CheckLinkTrustIn(int directory, const struct stat& link);
int CheckHardLinkTrustIn(int directory, const struct stat& entry);

// Forgets the refusal: every walk starts without one.
void ForgetUntrustedLink();

// `errorNumber` (the error number of a walk's EPERM), kept with the reason
// of the refusal when the walk stopped at one, "a symbolic link owned by
// another account" or "a link or hard link in a directory of another
// account", so that the operator reads those words rather than the
// system's.
int WithUntrustedLinkReason(int errorNumber);

}  // namespace vantor::platform
