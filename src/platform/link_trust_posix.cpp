/*
 * Verdicts come from owner and link-count fields alone: two functions judge stat results the
 * caller already holds, and their "In" forms first read the directory's from its open descriptor,
 * so a renamed path cannot change which directory is judged. The errno and refusal they yield go
 * together into LinkTrustFailure, which picks the words.
 */
#include "platform/link_trust_posix.h"

#include <unistd.h>

#include <cerrno>

#include "platform/failures_posix.h"

namespace vantor::platform {

namespace {

bool OfRootOrThisUser(uid_t owner) { return owner == 0 || owner == ::geteuid(); }

int Refuse(LinkRefusal why, LinkRefusal* refusal) {
  // `*refusal` is left untouched here, so the caller must set it beforehand.
  if (why == LinkRefusal::kNone) return 0;
  *refusal = why;
  return EPERM;
}

}  // namespace

LinkRefusal CheckLinkTrust(const struct stat& link, const struct stat& directory) {
  // Tested first: a foreign link in a foreign directory gives kLinkOwner.
  if (!OfRootOrThisUser(link.st_uid)) return LinkRefusal::kLinkOwner;
  if (!OfRootOrThisUser(directory.st_uid)) return LinkRefusal::kDirectoryOwner;
  return LinkRefusal::kNone;
}

LinkRefusal CheckHardLinkTrust(const struct stat& entry, const struct stat& directory) {
  // A directory's count can exceed 1 through its subdirectories' ".." entries.
  if (S_ISDIR(entry.st_mode) || entry.st_nlink <= 1) return LinkRefusal::kNone;
  // With two names in uid 3000's directory, uid 3000's file passes; root's is refused.
  if (OfRootOrThisUser(directory.st_uid) || directory.st_uid == entry.st_uid) {
    return LinkRefusal::kNone;
  }
  return LinkRefusal::kDirectoryOwner;
}

int CheckLinkTrustIn(int directory, const struct stat& link, LinkRefusal* refusal) {
  struct stat info;
  if (::fstat(directory, &info) != 0) return errno;
  return Refuse(CheckLinkTrust(link, info), refusal);
}

int CheckHardLinkTrustIn(int directory, const struct stat& entry, LinkRefusal* refusal) {
  struct stat info;
  if (::fstat(directory, &info) != 0) return errno;
  return Refuse(CheckHardLinkTrust(entry, info), refusal);
}

OperationResult LinkTrustFailure(int errnoValue, LinkRefusal refusal, std::string_view path) {
  OperationResult failure = SystemFailure(errnoValue, path);
  // EACCES keeps the system's words even beside kLinkOwner.
  if (errnoValue != EPERM) return failure;
  switch (refusal) {
    case LinkRefusal::kNone:
      break;
    case LinkRefusal::kLinkOwner:
      failure.reason.Assign("a symbolic link owned by another account");
      break;
    case LinkRefusal::kDirectoryOwner:
      failure.reason.Assign("a link or hard link in a directory of another account");
      break;
  }
  return failure;
}

}  // namespace vantor::platform
