// The host's side of a file that a child run reads through a FIFO: a thread
// of the test that feeds the FIFO and signals the run at the moment it
// waits, in its open or in a read.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "child_process.h"

namespace vantor::test {

struct FifoFeed {
  std::string fifo;     // the FIFO the run opens for reading
  std::string pidFile;  // where the run's ChildRun::inChild writes its pid
  int signalNumber = SIGINT;
  // False: no writer ever opens the FIFO, and the run is signalled while it
  // waits in its open.
  bool writerOpens = true;
  std::string first;    // written once the run has opened the FIFO; then the signal
  std::string after;    // written 100 ms after the signal, when not empty
  bool stalls = false;  // the writer holds the FIFO open until the run has ended
};

// Starts feeding at once; RunEnded (or the end of the feeder) once the run
// has ended lets a waiting or stalled writer go.
class FifoFeeder {
 public:
  explicit FifoFeeder(FifoFeed feed) : feed_(std::move(feed)), thread_([this] { Feed(); }) {}
  ~FifoFeeder() { RunEnded(); }
  FifoFeeder(const FifoFeeder&) = delete;
  FifoFeeder& operator=(const FifoFeeder&) = delete;

  void RunEnded() {
    ended_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  void Feed() {
    pid_t child = AwaitPidFile(feed_.pidFile);
    if (child == 0) return;
    if (!feed_.writerOpens) {
      if (AwaitWaitIn(child, SYS_openat)) kill(child, feed_.signalNumber);
      return;
    }
    int fifo = -1;  // opens once the run has opened the FIFO for reading
    while ((fifo = open(feed_.fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && !ended_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (fifo < 0) return;
    fcntl(fifo, F_SETFL, 0);
    ssize_t written = write(fifo, feed_.first.data(), feed_.first.size());
    if (AwaitWaitIn(child, SYS_read)) kill(child, feed_.signalNumber);
    if (!feed_.after.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      written += write(fifo, feed_.after.data(), feed_.after.size());
    }
    while (feed_.stalls && !ended_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    close(fifo);
    (void)written;
  }

  FifoFeed feed_;
  std::atomic<bool> ended_{false};
  std::thread thread_;  // last, so that it starts with the rest in place
};

}  // namespace vantor::test
