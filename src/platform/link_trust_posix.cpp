#include "platform/link_trust_posix.h"

#include <unistd.h>

#include <cerrno>

namespace vantor::platform {

int CheckLinkTrust(const struct stat& link) {
  return link.st_uid == ::geteuid() || link.st_uid == 0 ? 0 : EPERM;
}

}  // namespace vantor::platform
