// Preloaded into a child run to make every directory read fail: readdir
// and readdir64 return NULL with errno set to VANTOR_TEST_READDIR_ERRNO, as
// a directory on a failing disk (EIO) or one with inode numbers too large
// for the caller (EOVERFLOW) does. Likewise fstatat and fstatat64 of the
// name VANTOR_TEST_STAT_NAME fail with VANTOR_TEST_STAT_ERRNO. Without
// those variables they are the system's own.
// Both names are defined here, so neither may be the other's alias: the
// large-file settings of the build would make readdir an alias of readdir64.
#undef _FILE_OFFSET_BITS
#undef _TIME_BITS
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

int InjectedErrno(const char* variable = "VANTOR_TEST_READDIR_ERRNO") {
  const char* value = std::getenv(variable);
  return value == nullptr ? 0 : std::atoi(value);
}

// The error for a stat of `name`, 0 for none.
int InjectedStatErrno(const char* name) {
  const char* failing = std::getenv("VANTOR_TEST_STAT_NAME");
  if (failing == nullptr || name == nullptr || std::strcmp(name, failing) != 0) return 0;
  return InjectedErrno("VANTOR_TEST_STAT_ERRNO");
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

dirent* readdir(DIR* directory) {
  if (int injected = InjectedErrno(); injected != 0) {
    errno = injected;
    return nullptr;
  }
  static auto next = Next<dirent* (*)(DIR*)>("readdir");
  return next(directory);
}

dirent64* readdir64(DIR* directory) {
  if (int injected = InjectedErrno(); injected != 0) {
    errno = injected;
    return nullptr;
  }
  static auto next = Next<dirent64* (*)(DIR*)>("readdir64");
  return next(directory);
}

int fstatat(int directory, const char* name, struct stat* info, int flags) {
  if (int injected = InjectedStatErrno(name); injected != 0) {
    errno = injected;
    return -1;
  }
  static auto next = Next<int (*)(int, const char*, struct stat*, int)>("fstatat");
  return next(directory, name, info, flags);
}

int fstatat64(int directory, const char* name, struct stat64* info, int flags) {
  if (int injected = InjectedStatErrno(name); injected != 0) {
    errno = injected;
    return -1;
  }
  static auto next = Next<int (*)(int, const char*, struct stat64*, int)>("fstatat64");
  return next(directory, name, info, flags);
}
}
