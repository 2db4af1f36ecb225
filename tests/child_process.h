// Runs build/vantor as a child process in a directory of its own, with
// the environment, limits and user a test asks for, and collects what it
// printed and how it ended.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scratch_directory.h"
#include "whole_files.h"

namespace vantor::test {

struct ChildShared;

// The child as ChildRun::alongside sees it while it runs: its process id,
// which stays its own until `alongside` has returned (the child is reaped
// only then), its end, and what it has written to standard error so far.
class RunningChild {
 public:
  RunningChild(pid_t pid, int endDescriptor, ChildShared* shared)
      : pid_(pid), end_(endDescriptor), shared_(shared) {}

  pid_t Pid() const { return pid_; }
  // Readable once the child has ended (a pidfd), for a poll beside others.
  int EndDescriptor() const { return end_; }
  // Waits up to `milliseconds` for the child's end; true once it has ended.
  bool AwaitEnd(int milliseconds) const;
  // Until the child's standard error holds `text`; false when the child
  // ended without writing it.
  bool AwaitErrorsHolding(std::string_view text) const;

 private:
  pid_t pid_;
  int end_;
  ChildShared* shared_;
};

struct ChildRun {
  std::string executable;                                        // empty: build/vantor
  std::vector<std::string> arguments;                            // after the program name
  std::string directory;                                         // where it starts
  std::vector<std::pair<std::string, std::string>> environment;  // the whole environment
  std::function<void()> inChild;  // runs in the child just before exec (limits, user)
  int timeoutSeconds = 60;
  // When set, runs in a thread of its own from the child's start until it
  // returns, which must be by the child's end at the latest: the test
  // waits there for what the child shows (a wait in a system call, a line
  // on standard error, a change in a directory) and acts on it.
  std::function<void(const RunningChild&)> alongside;
  // When not negative, `signalToSend` is sent to the child this long after
  // it was started: a run broken off at a moment of the clock, for a test
  // whose point is any moment of a stretch of time.
  int signalAfterMilliseconds = -1;
  int signalToSend = SIGKILL;
  // Where standard output goes: the pipe that ChildResult::output collects,
  // /dev/full, a pipe whose reader has gone, or a pseudo-terminal of
  // `terminalColumns` by `terminalRows` that is also standard input and the
  // child's controlling terminal (its bytes collected as the output).
  enum class Output { kPipe, kDevFull, kReaderGone, kTerminal } output = Output::kPipe;
  unsigned short terminalColumns = 80;
  unsigned short terminalRows = 25;
};

struct ChildResult {
  int exitCode = -1;              // -1 when ended by a signal
  int signal = 0;                 // the signal that ended it, 0 otherwise
  std::string output;             // stdout
  std::string errors;             // stderr
  long maxResidentKilobytes = 0;  // the child's peak resident memory
  bool echoAfterwards = false;    // on a terminal: its echo is on at the end
};

ChildResult RunVantor(const ChildRun& run);

// A copy of build/vantor (mode 0755) in the shared scratch root (see
// MakeSharedScratchDirectory), for runs as another user.
std::string SharedVantorExe();

// The first record of a node file holding the two directory texts as the
// host stores them (a length byte, then the characters).
std::string NodeRecord(const std::string& logDirectory, const std::string& textDirectory);

// The system call the process waits in, from /proc; -1 while it runs, -2
// where /proc does not tell.
long SystemCallWaitedIn(pid_t process);
// Until the child waits in `call`, looked at in /proc every few
// milliseconds (nothing announces it); where /proc does not tell, a while
// longer than the banner takes. False when it ended first or never came to
// wait there.
bool AwaitWaitIn(const RunningChild& child, long call);
// The run's sleeps: the pause between two tries of a lock sleeps for a
// time, a tone's wait up to a moment of the clock.
enum class Sleep { kPause, kTone };
// Until the child sleeps in a sleep of that kind, as AwaitWaitIn.
bool AwaitSleep(const RunningChild& child, Sleep sleep);
// Until the child has left its wait in `call`: it runs, waits elsewhere or
// has ended. False when it still waits there at the deadline.
bool AwaitLeaving(const RunningChild& child, long call);
// Until every signal sent to the child has been taken (none is pending in
// /proc), so that the next one of the same number is not merged with it.
bool AwaitSignalsTaken(const RunningChild& child);
// The sleeps the child has begun so far (its voluntary context switches).
long SleepsBegun(const RunningChild& child);
// Until the child has begun `count` sleeps; false when it ended first.
bool AwaitSleepsBegun(const RunningChild& child, long count);

// The lines of the non-terminal screen dump (one string per row).
std::vector<std::string> DumpRows(const std::string& output);

}  // namespace vantor::test
