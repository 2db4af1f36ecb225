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

#include <string_view>

#include "base/operation_result.h"

namespace vantor::platform {

// Why a link or an entry of many names is refused.
enum class LinkRefusal : unsigned char {
  kNone,
  kLinkOwner,       // a symbolic link of another account
  kDirectoryOwner,  // a link or an entry of many names in a directory of another account
};

// Whether the link checked as `link`, in the directory checked as
// `directory`, may be followed: kNone when root or this process's
// effective user owns the link and the directory.
LinkRefusal CheckLinkTrust(const struct stat& link, const struct stat& directory);

// Whether the entry checked as `entry`, anything but a directory (which has
// one name), in the directory checked as `directory`, may be used: kNone
// for an entry of one name, or in a directory of root, this process's
// effective user or the entry's owner.
LinkRefusal CheckHardLinkTrust(const struct stat& entry, const struct stat& directory);

// The same for an entry in the directory open as `directory`, checked on
// that handle: 0, EPERM with `*refusal` set to why, or an errno value when
// it cannot be checked.
int CheckLinkTrustIn(int directory, const struct stat& link, LinkRefusal* refusal);
int CheckHardLinkTrustIn(int directory, const struct stat& entry, LinkRefusal* refusal);

// The failure that `errnoValue` gives about `path`; the EPERM of a refusal
// is told in the refusal's words ("a symbolic link owned by another
// account", "a link or hard link in a directory of another account")
// rather than the system's.
OperationResult LinkTrustFailure(int errnoValue, LinkRefusal refusal, std::string_view path);

}  // namespace vantor::platform
