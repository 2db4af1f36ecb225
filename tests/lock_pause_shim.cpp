// Preloaded into a child run to hold it still right after it has taken its
// first lock: once flock has given a LOCK_EX, the run opens the FIFO that
// VANTOR_TEST_PAUSE_AFTER_LOCK names and waits for one byte from it, so a
// test can change the locked directory's name between the lock and the
// run's first file. Without the variable flock is the system's own.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

extern "C" int flock(int fd, int operation) {
  static auto next = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "flock"));
  static bool paused = false;
  int result = next(fd, operation);
  const char* fifo = std::getenv("VANTOR_TEST_PAUSE_AFTER_LOCK");
  if (result != 0 || (operation & LOCK_EX) == 0 || fifo == nullptr || paused) return result;
  paused = true;
  int wait = open(fifo, O_RDONLY | O_CLOEXEC);
  if (wait >= 0) {
    char byte;
    while (read(wait, &byte, 1) < 0) {
    }
    close(wait);
  }
  return result;
}
