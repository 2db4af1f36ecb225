// Both names are defined here, so neither may be the other's alias: the
// large-file settings of the build make openat an alias of openat64.
#undef _FILE_OFFSET_BITS
#undef _TIME_BITS
#undef _FORTIFY_SOURCE
#include "unnamed_files_refused.h"

#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

bool refused = false;

using OpenAt = int (*)(int, const char*, int, ...);

int OpenThrough(const char* name, int directory, const char* path, int flags, mode_t mode) {
  if (refused && (flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  auto next = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, name));
  return next(directory, path, flags, mode);
}

// The mode is there only for an open that may create.
mode_t ModeOf(int flags, va_list arguments) {
  bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  return creates ? va_arg(arguments, mode_t) : 0;
}

}  // namespace

namespace vantor::test {

void RefuseUnnamedFiles(bool refuse) { refused = refuse; }

}  // namespace vantor::test

extern "C" {

int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return OpenThrough("openat", directory, path, flags, mode);
}

int openat64(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return OpenThrough("openat64", directory, path, flags, mode);
}
}
