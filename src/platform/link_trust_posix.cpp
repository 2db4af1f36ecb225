#include "platform/link_trust_posix.h"

#include <unistd.h>

#include <cerrno>

#include "platform/error_numbers_posix.h"

namespace vantor::platform {

namespace {

enum class Refusal { kNone, kLinkOwner, kDirectoryOwner };

// The latest walk's refusal of a link or an entry of many names.
Refusal refusal = Refusal::kNone;

bool OfRootOrThisUser(uid_t owner) { return owner == 0 || owner == ::geteuid(); }

int Refuse(Refusal why) {
  refusal = why;
  return EPERM;
}

}  // namespace

int CheckLinkTrust(const struct stat& link, const struct stat& directory) {
  if (!OfRootOrThisUser(link.st_uid)) return Refuse(Refusal::kLinkOwner);
  if (!OfRootOrThisUser(directory.st_uid)) return Refuse(Refusal::kDirectoryOwner);
  return 0;
}

int CheckHardLinkTrust(const struct stat& entry, const struct stat& directory) {
  if (S_ISDIR(entry.st_mode) || entry.st_nlink <= 1) return 0;
  if (OfRootOrThisUser(directory.st_uid) || directory.st_uid == entry.st_uid) return 0;
  return Refuse(Refusal::kDirectoryOwner);
}

int CheckLinkTrustIn(int directory, const struct stat& link) {
  struct stat info;
  return ::fstat(directory, &info) == 0 ? CheckLinkTrust(link, info) : errno;
}

int CheckHardLinkTrustIn(int directory, const struct stat& entry) {
  struct stat info;
  return ::fstat(directory, &info) == 0 ? CheckHardLinkTrust(entry, info) : errno;
}

void ForgetUntrustedLink() { refusal = Refusal::kNone; }

int WithUntrustedLinkReason(int errorNumber) {
  switch (refusal) {
    case Refusal::kNone:
      break;
    case Refusal::kLinkOwner:
      return FailBecause(errorNumber, "a symbolic link owned by another account");
    case Refusal::kDirectoryOwner:
      return FailBecause(errorNumber, "a link or hard link in a directory of another account");
  }
  return errorNumber;
}

}  // namespace vantor::platform
