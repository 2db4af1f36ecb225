/*
 * Forks a child, sends it signals on a schedule, drains its two output streams until both close,
 * and reaps it together with its resource usage. Argument and environment arrays are built before
 * the fork, so the child only redirects, runs the caller's hook and execs. A test can also pair up
 * with a running child: the hook writes the process id to a file, the parent polls for it and then
 * polls /proc until the child waits in a chosen system call.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vantor::test {

namespace {

// End of file and a read error both leave the string as it was, and the caller takes that as the
// end of the stream.
void ReadInto(int fd, std::string* into) {
  char buffer[65536];
  ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0) into->append(buffer, static_cast<std::size_t>(got));
}

}  // namespace

ChildResult RunVantor(const ChildRun& run) {
  using Output = ChildRun::Output;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
  int gone[2] = {-1, -1};
  if (run.output == Output::kReaderGone) {
    if (pipe(gone) != 0) throw std::runtime_error("pipe");
    // Closed before the fork, so neither process holds a read end and the child's writes raise
    // SIGPIPE or fail with EPIPE.
    close(gone[0]);
  }

  std::vector<std::string> argvStrings{run.executable.empty() ? VANTOR_EXE : run.executable};
  argvStrings.insert(argvStrings.end(), run.arguments.begin(), run.arguments.end());
  // Pointers are taken only once the strings are all in place, since a growing vector may move
  // them. The same holds for envp.
  std::vector<char*> argv;
  for (auto& argument : argvStrings) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings;
  for (const auto& [name, value] : run.environment) envStrings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int master = -1;
  pid_t child = -1;
  if (run.output == Output::kTerminal) {
    winsize size{run.terminalRows, run.terminalColumns, 0, 0};
    child = forkpty(&master, nullptr, nullptr, &size);
  } else {
    child = fork();
  }
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    if (run.output != Output::kTerminal) {
      int devNull = open("/dev/null", O_RDONLY);
      dup2(devNull, 0);
      dup2(out[1], 1);
    }
    if (run.output == Output::kDevFull) dup2(open("/dev/full", O_WRONLY), 1);
    if (run.output == Output::kReaderGone) dup2(gone[1], 1);
    // On a terminal forkpty has already set descriptors 0 to 2; replacing 2 keeps the error text
    // apart from the terminal's bytes.
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    // An ignored signal stays ignored across exec, so the test process's own settings must not
    // reach the program.
    signal(SIGINT, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    // Codes 126 and 127 tell a failed setup from the program's own exit; _exit skips the exit
    // handlers and stdio buffers copied from the parent.
    if (!run.directory.empty() && chdir(run.directory.c_str()) != 0) _exit(126);
    if (run.inChild) run.inChild();
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // While the parent held a write end, the loop below would never see end of file and would run
  // into the timeout.
  close(out[1]);
  close(err[1]);
  if (gone[1] >= 0) close(gone[1]);
  // On a terminal, the output is what the child wrote to it.
  int outRead = out[0];
  if (master >= 0) {
    close(out[0]);
    outRead = master;
  }

  ChildResult result;
  auto started = std::chrono::steady_clock::now();
  auto deadline = started + std::chrono::seconds(run.timeoutSeconds);
  std::vector<std::pair<int, int>> signals = run.laterSignals;
  if (run.signalAfterMilliseconds >= 0)
    signals.emplace_back(run.signalAfterMilliseconds, run.signalToSend);
  std::sort(signals.begin(), signals.end());
  std::size_t nextSignal = 0;
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    pollfd fds[2] = {{outRead, POLLIN, 0}, {err[0], POLLIN, 0}};
    int wait = 200;
    if (nextSignal < signals.size()) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          started + std::chrono::milliseconds(signals[nextSignal].first) -
          std::chrono::steady_clock::now());
      // A signal due in 50 ms cuts the wait to 50, an overdue one to 0; otherwise 200 ms bounds
      // the delay in noticing the deadline.
      wait = left.count() < 0 ? 0 : left.count() < wait ? static_cast<int>(left.count()) : wait;
    }
    int ready = poll(fds, 2, wait);
    while (nextSignal < signals.size() &&
           std::chrono::steady_clock::now() >=
               started + std::chrono::milliseconds(signals[nextSignal].first)) {
      kill(child, signals[nextSignal++].second);
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      break;
    }
    if (ready <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A hang-up may leave bytes unread, so a stream counts as closed only when a read brings
      // nothing.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      std::string* into = i == 0 ? &result.output : &result.errors;
      std::size_t before = into->size();
      ReadInto(fds[i].fd, into);  // a terminal whose every user has gone: EIO
      if (into->size() == before) (i == 0 ? outOpen : errOpen) = false;
    }
  }
  // The master is asked before outRead is closed, because on a terminal they are the same
  // descriptor.
  if (master >= 0) {
    termios modes{};
    if (tcgetattr(master, &modes) == 0) result.echoAfterwards = (modes.c_lflag & ECHO) != 0;
  }
  close(outRead);
  close(err[0]);
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.maxResidentKilobytes = usage.ru_maxrss;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

long SystemCallWaitedIn(pid_t process) {
  std::ifstream file("/proc/" + std::to_string(process) + "/syscall");
  std::string first;
  if (!(file >> first)) return -2;
  return first == "running" ? -1 : std::stol(first);
}

// Without /proc this returns true after 2.5 seconds although the wait was not observed; otherwise
// it gives up after 20 seconds.
bool AwaitWaitIn(pid_t process, long call) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (long now; (now = SystemCallWaitedIn(process)) != call;) {
    if (now == -2) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2500));
      return true;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

pid_t AwaitPidFile(const std::string& pidFile) {
  for (int tries = 0; tries < 1000; ++tries) {
    std::string text = ReadWholeFile(pidFile);
    // The newline shows that the number is complete: "12" read early from "1234\n" is not
    // accepted.
    if (!text.empty() && text.back() == '\n') return std::stoi(text);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}

// Exec keeps the process id, so the number written by the hook stays right for the program.
void WritePidFile(const std::string& pidFile) { std::ofstream(pidFile) << getpid() << '\n'; }

std::string SharedVantorExe() {
  const ScratchRoot& root = SharedScratchRoot();
  if (root.path.empty()) return {};
  std::filesystem::path copy = root.path / "vantor";
  if (!std::filesystem::exists(copy)) {
    std::filesystem::copy_file(VANTOR_EXE, copy);
    chmod(copy.c_str(), 0755);
  }
  return copy.string();
}

std::string NodeRecord(const std::string& logDirectory, const std::string& textDirectory) {
  std::string record(512, '\0');
  // "C:\SF\LOGS\" puts 11 at offset 18 and its text at 19 to 29. The length byte at 47 leaves the
  // first text 28 characters.
  record[18] = static_cast<char>(logDirectory.size());
  record.replace(19, logDirectory.size(), logDirectory);
  record[47] = static_cast<char>(textDirectory.size());
  record.replace(48, textDirectory.size(), textDirectory);
  return record;
}

// A final newline adds no row, but empty lines inside stay: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> DumpRows(const std::string& output) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    rows.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

}  // namespace vantor::test
