// A child process whose standard streams are a pseudo-terminal of a given
// size and TERM, for the tests of the console and the tones: what it wrote to
// the terminal, what it reported on a pipe of its own, how it ended.
#pragma once

#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace vantor::test {

struct PtyRun {
  std::string shown;   // what the child wrote to the terminal
  std::string report;  // what it wrote to the report pipe
  int exitCode = -1;
  bool echoAfterwards = false;
};

inline PtyRun OnTerminal(winsize size, const char* term,
                         const std::function<void(int report)>& body) {
  int reportPipe[2];
  if (::pipe(reportPipe) != 0) std::abort();
  int master = -1;
  pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    ::close(reportPipe[0]);
    if (term != nullptr) {
      ::setenv("TERM", term, 1);
    } else {
      ::unsetenv("TERM");
    }
    body(reportPipe[1]);
    ::_exit(0);
  }
  ::close(reportPipe[1]);
  PtyRun run;
  char buffer[4096];
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) run.shown.append(buffer, n);
  for (ssize_t n; (n = ::read(reportPipe[0], buffer, sizeof buffer)) > 0;) {
    run.report.append(buffer, n);
  }
  termios modes{};
  if (::tcgetattr(master, &modes) == 0) run.echoAfterwards = (modes.c_lflag & ECHO) != 0;
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  ::close(master);
  ::close(reportPipe[0]);
  return run;
}

inline void Report(int fd, const std::string& text) {
  ssize_t ignored = ::write(fd, text.data(), text.size());
  (void)ignored;
}

}  // namespace vantor::test
