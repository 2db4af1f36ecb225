#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vantor::testing {

namespace {

void ReadInto(int fd, std::string* into) {
  char buffer[65536];
  ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0) into->append(buffer, static_cast<std::size_t>(got));
}

const std::string& ProgramForChild();

}  // namespace

ChildResult RunVantor(const ChildRun& run) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");

  std::vector<std::string> argvStrings{ProgramForChild()};
  argvStrings.insert(argvStrings.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv;
  for (auto& argument : argvStrings) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings;
  for (const auto& [name, value] : run.environment) envStrings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    signal(SIGINT, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    if (!run.directory.empty() && chdir(run.directory.c_str()) != 0) _exit(126);
    if (run.inChild) run.inChild();
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);

  ChildResult result;
  auto started = std::chrono::steady_clock::now();
  auto deadline = started + std::chrono::seconds(run.timeoutSeconds);
  bool signalPending = run.signalAfterMilliseconds >= 0;
  auto signalAt = started + std::chrono::milliseconds(run.signalAfterMilliseconds);
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int wait = 200;
    if (signalPending) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          signalAt - std::chrono::steady_clock::now());
      wait = left.count() < 0 ? 0 : left.count() < wait ? static_cast<int>(left.count()) : wait;
    }
    int ready = poll(fds, 2, wait);
    if (signalPending && std::chrono::steady_clock::now() >= signalAt) {
      kill(child, run.signalToSend);
      signalPending = false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      break;
    }
    if (ready <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
      std::string* into = i == 0 ? &result.output : &result.errors;
      std::size_t before = into->size();
      ReadInto(fds[i].fd, into);
      if (into->size() == before) (i == 0 ? outOpen : errOpen) = false;
    }
  }
  close(out[0]);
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

namespace {

// This process's scratch directories, removed when the test process ends
// (kept when VANTOR_KEEP_SCRATCH is set, to look into a failure).
struct ScratchRoot {
  std::filesystem::path path;
  ScratchRoot() {
    const char* base = std::getenv("TMPDIR");
    path = std::filesystem::path(base && *base ? base : "/tmp") /
           ("vantor-test-" + std::to_string(getpid()));
  }
  ~ScratchRoot() {
    if (std::getenv("VANTOR_KEEP_SCRATCH") != nullptr) return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

std::string MakeScratchDirectory(const std::string& name) {
  static ScratchRoot root;
  std::filesystem::path directory = root.path / name;
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  return directory.string();
}

namespace {

// The program the children run: a copy in the scratch root, which every
// user may reach, so that runs made as user nobody work wherever the tree
// was built, under a home directory of mode 0700 too.
const std::string& ProgramForChild() {
  static const std::string copy = [] {
    std::filesystem::path directory = MakeScratchDirectory("program");
    for (const auto& reached : {directory.parent_path(), directory}) {
      std::filesystem::permissions(reached, std::filesystem::perms(0755));
    }
    std::string path = (directory / "vantor").string();
    std::filesystem::copy_file(VANTOR_EXE, path);
    std::filesystem::permissions(path, std::filesystem::perms(0755));
    return path;
  }();
  return copy;
}

}  // namespace

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
  if (!file) throw std::runtime_error("cannot write " + path);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool FileExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

std::string NodeRecord(const std::string& logDirectory, const std::string& textDirectory) {
  std::string record(512, '\0');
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
    if (end == std::string::npos) end = output.size();
    rows.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

}  // namespace vantor::testing
