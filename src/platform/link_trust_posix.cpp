#include "platform/link_trust_posix.h"

#include <unistd.h>

#include <cerrno>

#include "platform/error_numbers_posix.h"

namespace vantor::platform {

namespace {

// The latest walk stopped at a link of another account.
bool untrustedLinkMet = false;

}  // namespace

int CheckLinkTrust(const struct stat& link) {
  if (link.st_uid == ::geteuid() || link.st_uid == 0) return 0;
  untrustedLinkMet = true;
  return EPERM;
}

void ForgetUntrustedLink() { untrustedLinkMet = false; }

int WithUntrustedLinkReason(int errorNumber) {
  if (!untrustedLinkMet) return errorNumber;
  return FailBecause(errorNumber, "a symbolic link owned by another account");
}

}  // namespace vantor::platform
