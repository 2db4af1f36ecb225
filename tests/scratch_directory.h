// Scratch directories for every kind of test: each test process keeps its
// own below one root, $TMPDIR/vantor-test-PID (or /tmp), and those for runs
// as another user below a shared one, vantor-shared-PID. Both are removed
// with everything in them when the process ends, unless VANTOR_KEEP_SCRATCH
// is set (to look into a failure).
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
#include <vector>

#include "whole_files.h"

namespace vantor::test {

struct ScratchRoot {
  std::filesystem::path path;  // empty when no shared root could be made
  std::string whyNot;          // why, then
  pid_t owner = getpid();      // a forked child that exits must not remove it

  // This process's own root; or, `shared`, one (mode 0755) below a base
  // that every user may traverse, for a child run as another user, who can
  // reach neither a build below a private home (mode 0700) nor the own root.
  explicit ScratchRoot(bool shared) {
    std::vector<std::filesystem::path> bases;
    const char* tmpdir = std::getenv("TMPDIR");
    if (tmpdir != nullptr && *tmpdir == '/') bases.emplace_back(tmpdir);
    bases.emplace_back("/tmp");
    std::string name = (shared ? "vantor-shared-" : "vantor-test-") + std::to_string(getpid());
    if (!shared) {
      path = bases.front() / name;
      return;
    }
    for (const auto& base : bases) {
      if (!TraversableByOthers(base)) continue;
      std::filesystem::path root = base / name;
      std::error_code ignored;
      std::filesystem::remove_all(root, ignored);
      if (mkdir(root.c_str(), 0755) != 0 || chmod(root.c_str(), 0755) != 0) {
        whyNot = "cannot make " + root.string();
        continue;
      }
      path = root;
      whyNot.clear();
      return;
    }
  }
  ~ScratchRoot() {
    if (path.empty() || getpid() != owner || std::getenv("VANTOR_KEEP_SCRATCH") != nullptr) return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScratchRoot(const ScratchRoot&) = delete;
  ScratchRoot& operator=(const ScratchRoot&) = delete;

 private:
  // Whether every directory from "/" down to `base` lets others pass.
  bool TraversableByOthers(const std::filesystem::path& base) {
    std::filesystem::path step;
    for (const auto& part : base) {
      step /= part;
      struct stat info;
      if (stat(step.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        whyNot = step.string() + " is no directory";
        return false;
      }
      if ((info.st_mode & S_IXOTH) == 0) {
        whyNot = step.string() + " may not be traversed by other users";
        return false;
      }
    }
    return true;
  }
};

inline const ScratchRoot& OwnScratchRoot() {
  static ScratchRoot root(false);
  return root;
}

inline const ScratchRoot& SharedScratchRoot() {
  static ScratchRoot root(true);
  return root;
}

// A fresh, empty directory `name` below the root, made with its parents.
inline std::string MakeScratchDirectory(const std::string& name) {
  std::filesystem::path directory = OwnScratchRoot().path / name;
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  return directory.string();
}

// The same below the shared root, with mode 0755. Empty, with the reason in
// `*whyNot`, when no base is traversable all the way down.
inline std::string MakeSharedScratchDirectory(const std::string& name, std::string* whyNot) {
  const ScratchRoot& root = SharedScratchRoot();
  if (root.path.empty()) {
    *whyNot = root.whyNot;
    return {};
  }
  std::filesystem::path directory = root.path / name;
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  chmod(directory.c_str(), 0755);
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

inline mode_t ModeOf(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

}  // namespace vantor::test
