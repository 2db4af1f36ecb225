// Runs build/vantor as a child process in a directory of its own, with
// the environment, limits and user a test asks for, and collects what it
// printed and how it ended.
#pragma once

#include <csignal>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "scratch_directory.h"
#include "whole_files.h"

namespace vantor::test {

struct ChildRun {
  std::string executable;                                        // empty: build/vantor
  std::vector<std::string> arguments;                            // after the program name
  std::string directory;                                         // where it starts
  std::vector<std::pair<std::string, std::string>> environment;  // the whole environment
  std::function<void()> inChild;  // runs in the child just before exec (limits, user)
  int timeoutSeconds = 60;
  // When not negative, `signalToSend` is sent to the child this long after
  // it was started (a broken-off run).
  int signalAfterMilliseconds = -1;
  int signalToSend = SIGKILL;
  // More signals, each {milliseconds after the start, signal}.
  std::vector<std::pair<int, int>> laterSignals;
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
// Until `process` waits in `call`; where /proc does not tell, a while
// longer than the banner takes. False when it never came to wait there.
bool AwaitWaitIn(pid_t process, long call);
// The process id that the child's ChildRun::inChild wrote to `pidFile` (see
// WritePidFile), 0 when none came.
pid_t AwaitPidFile(const std::string& pidFile);
void WritePidFile(const std::string& pidFile);

// The lines of the non-terminal screen dump (one string per row).
std::vector<std::string> DumpRows(const std::string& output);

}  // namespace vantor::test
