// Scratch directories for every kind of test: each test process keeps its
// own below one root, $TMPDIR/vantor-test-PID (or /tmp), removed with
// everything in it when the process ends, unless VANTOR_KEEP_SCRATCH is set
// (to look into a failure).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace vantor::test {

struct ScratchRoot {
  std::filesystem::path path;
  pid_t owner = getpid();  // a forked child that exits must not remove it
  ScratchRoot() {
    const char* base = std::getenv("TMPDIR");
    path = std::filesystem::path(base && *base ? base : "/tmp") /
           ("vantor-test-" + std::to_string(getpid()));
  }
  ~ScratchRoot() {
    if (getpid() != owner || std::getenv("VANTOR_KEEP_SCRATCH") != nullptr) return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

inline const std::filesystem::path& TheScratchRoot() {
  static ScratchRoot root;
  return root.path;
}

// A fresh, empty directory `name` below the root, made with its parents.
inline std::string MakeScratchDirectory(const std::string& name) {
  std::filesystem::path directory = TheScratchRoot() / name;
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  return directory.string();
}

// A scratch directory for one test, removed at its end; when it was made
// current (Enter), the directory the test started in is current again.
class ScratchDirectory {
 public:
  enum Entering { kStayOutside, kEnter };

  explicit ScratchDirectory(const std::string& name = {}, Entering entering = kStayOutside)
      : previous_(std::filesystem::current_path()),
        path_(MakeScratchDirectory(name.empty() ? UniqueName() : name)) {
    if (entering == kEnter) Enter();
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string operator/(const std::string& relative) const { return (path_ / relative).string(); }
  void Enter() const { std::filesystem::current_path(path_); }

  // Writes `bytes` to a file below the scratch directory, making its folders.
  void Write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }

 private:
  static std::string UniqueName() {
    static int made = 0;
    return "scratch-" + std::to_string(++made);
  }

  std::filesystem::path previous_;
  std::filesystem::path path_;
};

inline void MakeDirectories(const std::string& path) { std::filesystem::create_directories(path); }

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The names in a directory, hidden ones included.
inline std::set<std::string> Entries(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

inline mode_t ModeOf(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

}  // namespace vantor::test
