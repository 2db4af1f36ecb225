// The changes made in one directory as they come, through inotify: files
// created there, renamed into it and closed after writing. A test waits on
// them instead of looking again and again.
#pragma once

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace vantor::test {

class DirectoryChanges {
 public:
  static constexpr std::uint32_t kChanges = IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE;

  // Watches from now on, so that no change made after this is missed.
  explicit DirectoryChanges(const std::string& directory)
      : watch_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (watch_ >= 0) inotify_add_watch(watch_, directory.c_str(), kChanges);
  }
  ~DirectoryChanges() {
    if (watch_ >= 0) close(watch_);
  }
  DirectoryChanges(const DirectoryChanges&) = delete;
  DirectoryChanges& operator=(const DirectoryChanges&) = delete;

  // The changes that came next: waits for them until `until` is readable
  // (a child's end: what had come by then is still given) or the deadline;
  // 0 when none came.
  int Await(int until, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
      if (int changes = Read(); changes > 0) return changes;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return 0;
      pollfd waits[2] = {{watch_, POLLIN, 0}, {until, POLLIN, 0}};
      if (poll(waits, until >= 0 ? 2 : 1, static_cast<int>(left.count())) <= 0) continue;
      if ((waits[1].revents & POLLIN) != 0) return Read();
    }
  }

 private:
  // The changes that one read gives, 0 when none is there.
  int Read() {
    alignas(inotify_event) char events[4096];
    ssize_t length = read(watch_, events, sizeof events);
    int changes = 0;
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if ((event->mask & kChanges) != 0) ++changes;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    return changes;
  }

  int watch_;
};

}  // namespace vantor::test
