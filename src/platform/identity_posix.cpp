// A root run over another account's files takes that account's identity,
// as a root cron job does with su: what it reads and writes from then on,
// the account could read and write itself.
#include "platform/identity_posix.h"

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_path_posix.h"
#include "platform/failures_posix.h"
#include "platform/platform.h"

namespace vantor::platform {

namespace {

bool identityChanged = false;

// The answers of getpwuid_r that mean "no such account" rather than a
// failure to look.
bool NoSuchAccount(int lookup) {
  return lookup == 0 || lookup == ENOENT || lookup == ESRCH || lookup == EBADF || lookup == EPERM;
}

void AssignDigits(uid_t uid, AccountName* name) {
  char digits[24];
  std::size_t length = 0;
  for (uid_t rest = uid; length == 0 || rest != 0; rest /= 10) {
    digits[length++] = static_cast<char>('0' + rest % 10);
  }
  name->Assign({});
  while (length != 0) name->Append(digits[--length]);
}

// The groups first, while the process may still set them; the uid last.
// A failure is about `shown`, the file whose owner the process becomes.
OperationResult TakeIdentity(uid_t uid, gid_t group, const char* name, std::string_view shown) {
  int grouped = name != nullptr ? ::initgroups(name, group) : ::setgroups(1, &group);
  if (grouped != 0 || ::setgid(group) != 0) return SystemFailure(errno, shown);
  if (::setuid(uid) != 0) return SystemFailure(errno, shown);
  identityChanged = true;
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1L, 0L, 0L, 0L) != 0) return SystemFailure(errno, shown);
  // Where the system lets a process keep its powers across setuid (the
  // secure bits of a container, say), root would still be one call away.
  if (::setuid(0) == 0 || ::seteuid(0) == 0) {
    return OwnFailure(ErrorCode::kAccessDenied, "root could still be taken back after the change",
                      shown);
  }
  return {};
}

}  // namespace

bool IdentityChanged() { return identityChanged; }

OperationResult RunAsOwnerOf(const FileHandle& file, bool* changed, AccountName* owner) {
  *changed = false;
  owner->Assign({});
  if (::geteuid() != 0) return {};
  struct stat info;
  if (::fstat(file.descriptor, &info) != 0) return SystemFailure(errno, file.path);
  if (info.st_uid == 0) return {};

  passwd entry{};
  passwd* found = nullptr;
  char strings[16384];
  int lookup = ::getpwuid_r(info.st_uid, &entry, strings, sizeof strings, &found);
  if (!NoSuchAccount(lookup)) {
    AssignDigits(info.st_uid, owner);
    return SystemFailure(lookup, file.path);
  }
  bool named = lookup == 0 && found != nullptr && found->pw_name != nullptr && *found->pw_name;
  if (named) {
    owner->Assign(found->pw_name);
  } else {
    AssignDigits(info.st_uid, owner);
  }
  // The drive letters go on leading where they led for root, whether or
  // not the account may read root's drive table.
  KeepDriveTable();
  gid_t group = named ? found->pw_gid : info.st_gid;
  OperationResult taken =
      TakeIdentity(info.st_uid, group, named ? found->pw_name : nullptr, file.path);
  if (taken.Failed()) return taken;
  *changed = true;
  return {};
}

}  // namespace vantor::platform
