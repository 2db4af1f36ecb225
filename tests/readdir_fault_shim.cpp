// Preloaded into a child run to make every directory read fail: readdir
// and readdir64 return NULL with errno set to VANTOR_TEST_READDIR_ERRNO, as
// a directory on a failing disk (EIO) or one with inode numbers too large
// for the caller (EOVERFLOW) does. Without that variable they are the
// system's own.
// Both names are defined here, so neither may be the other's alias: the
// large-file settings of the build would make readdir an alias of readdir64.
#undef _FILE_OFFSET_BITS
#undef _TIME_BITS
#include <dirent.h>
#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>

namespace {

int InjectedErrno() {
  const char* value = std::getenv("VANTOR_TEST_READDIR_ERRNO");
  return value == nullptr ? 0 : std::atoi(value);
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
}
