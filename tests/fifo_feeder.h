// The host's side of a file that a child run reads through a FIFO: fed
// beside the run (ChildRun::alongside), which is signalled at the moment
// it waits, in its open or in a read.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

#include "child_process.h"

namespace vantor::test {

struct FifoFeed {
  std::string fifo;  // the FIFO the run opens for reading
  int signalNumber = SIGINT;
  // False: no writer ever opens the FIFO, and the run is signalled while it
  // waits in its open.
  bool writerOpens = true;
  std::string first;    // written once the run has opened the FIFO; then the signal
  std::string after;    // written once the run has left the read it was signalled in
  bool stalls = false;  // the writer holds the FIFO open until the run has ended
};

// Feeds the FIFO to `child` as `feed` says; returns by the child's end.
inline void FeedFifo(const FifoFeed& feed, const RunningChild& child) {
  // The run's open of the FIFO waits for a writer: a reader is there.
  if (!AwaitWaitIn(child, SYS_openat)) return;
  if (!feed.writerOpens) {
    kill(child.Pid(), feed.signalNumber);
    return;
  }
  int fifo = open(feed.fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (fifo < 0) return;
  fcntl(fifo, F_SETFL, 0);
  ssize_t written = write(fifo, feed.first.data(), feed.first.size());
  if (AwaitWaitIn(child, SYS_read)) kill(child.Pid(), feed.signalNumber);
  if (!feed.after.empty()) {
    // A run that went back to its read would count these lines.
    AwaitLeaving(child, SYS_read);
    written += write(fifo, feed.after.data(), feed.after.size());
  }
  if (feed.stalls) {
    while (!child.AwaitEnd(1000)) {
    }
  }
  close(fifo);
  (void)written;
}

}  // namespace vantor::test
