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
#include "platform/error_numbers_posix.h"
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
int TakeIdentity(uid_t uid, gid_t group, const char* name) {
  int grouped = name != nullptr ? ::initgroups(name, group) : ::setgroups(1, &group);
  if (grouped != 0 || ::setgid(group) != 0) return ErrorNumberFromErrno(errno);
  if (::setuid(uid) != 0) return ErrorNumberFromErrno(errno);
  identityChanged = true;
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1L, 0L, 0L, 0L) != 0) return ErrorNumberFromErrno(errno);
  // Where the system lets a process keep its powers across setuid (the
  // secure bits of a container, say), root would still be one call away.
  if (::setuid(0) == 0 || ::seteuid(0) == 0) {
    return FailBecause(5, "root could still be taken back after the change");
  }
  return 0;
}

}  // namespace

bool IdentityChanged() { return identityChanged; }

int RunAsOwnerOf(FileHandle file, bool* changed, AccountName* owner) {
  *changed = false;
  owner->Assign({});
  if (::geteuid() != 0) return 0;
  struct stat info;
  if (::fstat(file, &info) != 0) return ErrorNumberFromErrno(errno);
  if (info.st_uid == 0) return 0;

  passwd entry{};
  passwd* found = nullptr;
  char strings[16384];
  int lookup = ::getpwuid_r(info.st_uid, &entry, strings, sizeof strings, &found);
  if (!NoSuchAccount(lookup)) {
    AssignDigits(info.st_uid, owner);
    return ErrorNumberFromErrno(lookup);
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
  if (int error = TakeIdentity(info.st_uid, group, named ? found->pw_name : nullptr); error != 0) {
    return error;
  }
  *changed = true;
  return 0;
}

}  // namespace vantor::platform
