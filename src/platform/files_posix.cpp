// Minimal host files part: POSIX paths only, no drive table yet.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace vantor::platform {

namespace {

std::string PosixPath(std::string_view hostPath) {
  std::string path(hostPath);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

}  // namespace

int ErrorNumberFromErrno(int errnoValue, bool onWrite) {
  switch (errnoValue) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EBUSY:
    case ETXTBSY:
    case EISDIR: return 5;
    case EROFS: return 150;
    case EIO: return 162;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return onWrite ? 101 : errnoValue;
    default: return errnoValue;
  }
}

int OpenForReading(std::string_view hostPath, FileHandle* file) {
  int fd = ::open(PosixPath(hostPath).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ErrorNumberFromErrno(errno);
  *file = fd;
  return 0;
}

int ReadBytes(FileHandle file, void* buffer, std::size_t capacity, std::size_t* got) {
  for (;;) {
    ssize_t n = ::read(file, buffer, capacity);
    if (n >= 0) {
      *got = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno != EINTR) return ErrorNumberFromErrno(errno);
  }
}

int CloseReading(FileHandle file) { return ::close(file) == 0 ? 0 : ErrorNumberFromErrno(errno); }

int CreateReplacing(std::string_view hostPath, FileHandle* file) {
  int fd = ::open(PosixPath(hostPath).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return ErrorNumberFromErrno(errno);
  *file = fd;
  return 0;
}

int WriteBytes(FileHandle file, const void* bytes, std::size_t count) {
  const char* next = static_cast<const char*>(bytes);
  while (count != 0) {
    ssize_t n = ::write(file, next, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorNumberFromErrno(errno, true);
    }
    if (n == 0) return 101;
    next += n;
    count -= static_cast<std::size_t>(n);
  }
  return 0;
}

int CommitCreated(FileHandle file) { return ::close(file) == 0 ? 0 : ErrorNumberFromErrno(errno); }
void AbandonCreated(FileHandle file) { ::close(file); }
void AbandonAllCreated() {}

int EraseFile(std::string_view hostPath) {
  return ::unlink(PosixPath(hostPath).c_str()) == 0 ? 0 : ErrorNumberFromErrno(errno);
}

int GetCurrentDirectory(HostPath* directory) {
  char buffer[HostPath::kCapacity];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return ErrorNumberFromErrno(errno);
  directory->Assign(buffer);
  return 0;
}

int ChangeDirectory(std::string_view hostPath) {
  return ::chdir(PosixPath(hostPath).c_str()) == 0 ? 0 : ErrorNumberFromErrno(errno);
}

int ChangeToDrive(char) { return 15; }

std::string_view EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

}  // namespace vantor::platform
