/*
 * Starts the program under test with chosen arguments, environment and standard output, gathers
 * what it writes, and reports how it ended. RunVantor forks, then reads both streams in one poll
 * loop while an optional `alongside` thread watches the child through a RunningChild. The two
 * threads share a ChildShared, whose lock covers the error text and the end flag. That thread is
 * joined before the child is reaped. The Await functions are meant for it: they look at /proc
 * repeatedly until a state is reached, the child ends or a deadline passes.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vantor::test {

// What RunVantor and the test's `alongside` share while the child runs.
struct ChildShared {
  // Guards `errors` and `ended`; both are changed only with it held, followed by a notify on
  // `grown`.
  std::mutex lock;
  std::condition_variable grown;  // the errors grew, or the child ended
  std::string errors;
  bool ended = false;
};

// A pidfd turns readable when the process ends and stays so, so 0 milliseconds makes this a plain
// look without waiting.
bool RunningChild::AwaitEnd(int milliseconds) const {
  if (end_ >= 0) {
    pollfd end{end_, POLLIN, 0};
    return poll(&end, 1, milliseconds) > 0;
  }
  // A kernel without pidfds: the child's state in /proc, Z once it ended.
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  // If the file cannot be read, the text stays empty, no parenthesis is found and the child counts
  // as ended.
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The program name stands in parentheses and may itself hold one, so the last is sought: in "12
  // (a) b) Z 1" the state follows the second.
  std::size_t name = text.rfind(')');
  return name == std::string::npos || text.compare(name, 3, ") Z") == 0;
}

bool RunningChild::AwaitErrorsHolding(std::string_view text) const {
  std::unique_lock<std::mutex> hold(shared_->lock);
  // `ended` is part of the condition because text that never comes would otherwise block this
  // thread, and with it the join in RunVantor. The search is repeated afterwards, so text that
  // arrived just before the end still counts.
  shared_->grown.wait(
      hold, [&] { return shared_->errors.find(text) != std::string::npos || shared_->ended; });
  return shared_->errors.find(text) != std::string::npos;
}

namespace {

// How long a wait on what /proc shows of the child may take.
constexpr auto kProcessStateDeadline = std::chrono::seconds(20);
// The interval at which /proc is looked at, which announces nothing.
constexpr int kProcessStateLookMilliseconds = 5;

// Looks at the child's state until `reached` holds for it; false when the
// child ended or the deadline came first.
template <typename Reached>
bool AwaitProcessState(const RunningChild& child, Reached reached) {
  auto deadline = std::chrono::steady_clock::now() + kProcessStateDeadline;
  for (;;) {
    if (reached()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    // This is also the pause between two looks: it returns early only if the child ends.
    if (child.AwaitEnd(kProcessStateLookMilliseconds)) return false;
  }
}

// Where /proc does not tell what the child waits in: the banner's time,
// and more.
bool AwaitWithoutSight(const RunningChild& child) { return !child.AwaitEnd(2500); }

// The value of the line of /proc/PID/status that begins with `field`.
std::string StatusField(pid_t process, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  for (std::string line; std::getline(status, line);) {
    // For "SigPnd:\t0000" the search starts at index 7, behind the field name, skips the tab and
    // returns "0000".
    if (line.rfind(field, 0) == 0) return line.substr(line.find_first_not_of(" \t", field.size()));
  }
  return {};
}

// Does a single read. At end of file or on an error the string keeps its size, which RunVantor
// takes as the stream's end.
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
    // Closed before the fork, so no process holds the reading end and the child's writes meet a
    // broken pipe.
    close(gone[0]);
  }

  std::vector<std::string> argvStrings{run.executable.empty() ? VANTOR_EXE : run.executable};
  argvStrings.insert(argvStrings.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv;
  // These pointers lead into `argvStrings`, which must not change from here until execve.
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
    // Done for a terminal too, so standard error always comes through its own pipe and never mixes
    // with the screen.
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    // An ignored signal stays ignored across execve, so the defaults are restored whatever the
    // test runner had set.
    signal(SIGINT, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    // A failed chdir shows up as exit code 126, a failed execve as 127.
    if (!run.directory.empty() && chdir(run.directory.c_str()) != 0) _exit(126);
    if (run.inChild) run.inChild();
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // While the parent kept a writing end open, the reads would never meet end of file and the loop
  // would not finish.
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
  // Lives on this stack; RunningChild's pointer to it stays valid because the thread is joined
  // before the return.
  ChildShared shared;
  // Negative where the kernel has no pidfds; AwaitEnd then falls back on /proc.
  int end = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  std::thread alongside;
  if (run.alongside) {
    alongside = std::thread([&] { run.alongside(RunningChild(child, end, &shared)); });
  }
  auto started = std::chrono::steady_clock::now();
  auto deadline = started + std::chrono::seconds(run.timeoutSeconds);
  bool signalDue = run.signalAfterMilliseconds >= 0;
  auto signalAt = started + std::chrono::milliseconds(run.signalAfterMilliseconds);
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    pollfd fds[2] = {{outRead, POLLIN, 0}, {err[0], POLLIN, 0}};
    int wait = 200;
    if (signalDue) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          signalAt - std::chrono::steady_clock::now());
      // Poll must not sleep past the signal's moment: 900 ms left gives 200, 50 gives 50, and a
      // moment already past gives 0.
      wait = left.count() < 0 ? 0 : left.count() < wait ? static_cast<int>(left.count()) : wait;
    }
    int ready = poll(fds, 2, wait);
    if (signalDue && std::chrono::steady_clock::now() >= signalAt) {
      kill(child, run.signalToSend);
      signalDue = false;
    }
    // On a timeout the result holds what was read so far, and `signal` normally becomes SIGKILL.
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      break;
    }
    if (ready <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      std::string* into = i == 0 ? &result.output : &result.errors;
      std::size_t before = into->size();
      ReadInto(fds[i].fd, into);  // a terminal whose every user has gone: EIO
      if (into->size() == before) (i == 0 ? outOpen : errOpen) = false;
      if (i == 1 && into->size() != before) {
        // `result.errors` belongs to this thread alone; the other one sees only this copy, made
        // under the lock.
        std::lock_guard<std::mutex> hold(shared.lock);
        shared.errors = result.errors;
        shared.grown.notify_all();
      }
    }
  }
  {
    // Must come before the join: a thread waiting in AwaitErrorsHolding is released by this flag.
    std::lock_guard<std::mutex> hold(shared.lock);
    shared.ended = true;
    shared.grown.notify_all();
  }
  // Before the child is reaped, so that its process id is never another's
  // while `alongside` may still signal it.
  if (alongside.joinable()) alongside.join();
  if (end >= 0) close(end);
  if (master >= 0) {
    // The terminal's modes are asked for through the master, so this has to precede closing
    // `outRead`, which is the same descriptor.
    termios modes{};
    if (tcgetattr(master, &modes) == 0) result.echoAfterwards = (modes.c_lflag & ECHO) != 0;
  }
  close(outRead);
  close(err[0]);
  int status = 0;
  rusage usage{};
  // wait4 reaps the child and gives the resource usage of this one child; a wait broken by a
  // signal is repeated.
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.maxResidentKilobytes = usage.ru_maxrss;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

namespace {

// The system call the process waits in and its first two arguments, from
// /proc; empty while it runs or where /proc does not tell.
std::vector<unsigned long> CallWaitedIn(pid_t process) {
  std::ifstream file("/proc/" + std::to_string(process) + "/syscall");
  std::vector<unsigned long> call(3);
  // The call number is decimal and the arguments are hexadecimal. For a running process the file
  // holds the word "running", which fails to parse as a number and gives the empty result.
  if (!(file >> call[0] >> std::hex >> call[1] >> call[2])) return {};
  return call;
}

}  // namespace

bool AwaitSleep(const RunningChild& child, Sleep sleep) {
  if (SystemCallWaitedIn(child.Pid()) == -2) return AwaitWithoutSight(child);
  return AwaitProcessState(child, [&] {
    std::vector<unsigned long> call = CallWaitedIn(child.Pid());
    bool sleeps = !call.empty() && (call[0] == SYS_clock_nanosleep
#ifdef SYS_clock_nanosleep_time64
                                    || call[0] == SYS_clock_nanosleep_time64
#endif
                                   );
    // The second argument of clock_nanosleep is its flags: TIMER_ABSTIME marks a sleep up to a
    // moment, its absence one for a length of time.
    return sleeps && (call[2] == TIMER_ABSTIME) == (sleep == Sleep::kTone);
  });
}

long SystemCallWaitedIn(pid_t process) {
  std::ifstream file("/proc/" + std::to_string(process) + "/syscall");
  std::string first;
  if (!(file >> first)) return -2;
  return first == "running" ? -1 : std::stol(first);
}

bool AwaitWaitIn(const RunningChild& child, long call) {
  if (SystemCallWaitedIn(child.Pid()) == -2) return AwaitWithoutSight(child);
  return AwaitProcessState(child, [&] { return SystemCallWaitedIn(child.Pid()) == call; });
}

bool AwaitLeaving(const RunningChild& child, long call) {
  // Running (-1) and unreadable (-2) differ from `call` as well and count as having left. The last
  // look turns a false caused by the child's end into true.
  return AwaitProcessState(child, [&] { return SystemCallWaitedIn(child.Pid()) != call; }) ||
         child.AwaitEnd(0);
}

bool AwaitSignalsTaken(const RunningChild& child) {
  return AwaitProcessState(child, [&] {
    // Both masks are hexadecimal digits, one for the thread and one for the whole process; nothing
    // but zeros means nothing pending. A field that cannot be read is empty and passes too.
    return StatusField(child.Pid(), "SigPnd:").find_first_not_of('0') == std::string::npos &&
           StatusField(child.Pid(), "ShdPnd:").find_first_not_of('0') == std::string::npos;
  });
}

long SleepsBegun(const RunningChild& child) {
  std::string count = StatusField(child.Pid(), "voluntary_ctxt_switches:");
  // -1 stands for an unreadable count and lies below any count a caller would wait for.
  return count.empty() ? -1 : std::stol(count);
}

bool AwaitSleepsBegun(const RunningChild& child, long count) {
  // Compares with "at least", since several sleeps may begin between two looks.
  return AwaitProcessState(child, [&] { return SleepsBegun(child) >= count; });
}

std::string SharedVantorExe() {
  const ScratchRoot& root = SharedScratchRoot();
  if (root.path.empty()) return {};
  std::filesystem::path copy = root.path / "vantor";
  // The copy is made once and reused by later calls; without a shared root the result is an empty
  // string.
  if (!std::filesystem::exists(copy)) {
    std::filesystem::copy_file(VANTOR_EXE, copy);
    chmod(copy.c_str(), 0755);
  }
  return copy.string();
}

std::string NodeRecord(const std::string& logDirectory, const std::string& textDirectory) {
  std::string record(512, '\0');
  // A length byte at 18 is followed by the text from 19, and the next length byte sits at 47,
  // which leaves 28 characters for the log directory. "LOGS\" puts 5 at byte 18 and fills bytes 19
  // to 23.
  record[18] = static_cast<char>(logDirectory.size());
  record.replace(19, logDirectory.size(), logDirectory);
  record[47] = static_cast<char>(textDirectory.size());
  record.replace(48, textDirectory.size(), textDirectory);
  return record;
}

std::vector<std::string> DumpRows(const std::string& output) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    // A last line without a newline is still a row, while a final newline adds none: "a\n\nb\n"
    // gives "a", "" and "b".
    if (end == std::string::npos) end = output.size();
    rows.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

}  // namespace vantor::test
