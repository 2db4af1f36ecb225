// A temporary directory for the platform tests, removed with everything in
// it at the end of the test; the current directory is put back as well.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace vantor::platform::testing {

// Construction only makes the directory; the test's current directory changes when Enter is
// called.
class ScratchDirectory {
 public:
  ScratchDirectory() : previous_(std::filesystem::current_path()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vantor-platform-XXXXXX").string();
    // mkdtemp writes the unique name over the six X's in place, so the pattern must be writable
    // and afterwards holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~ScratchDirectory() {
    // Leaves the directory before removing it, or the process would be left in one that no longer
    // exists.
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    // The error_code form reports a failure instead of throwing, which would end the program from
    // a destructor.
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the directory while the other object still uses it.
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }
  void Enter() const { std::filesystem::current_path(path_); }

 private:
  std::filesystem::path previous_;
  std::string path_;
};

inline void MakeDirectories(const std::string& path) { std::filesystem::create_directories(path); }

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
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
  // Drops the file type and keeps the permission, set-ID and sticky bits: 0100644 gives 0644.
  return info.st_mode & 07777;
}

}  // namespace vantor::platform::testing
