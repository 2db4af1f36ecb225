// A fresh directory made current for one in-process test; the directory the
// test started in is current again afterwards and the scratch one removed.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace vantor::testing {

class CurrentScratchDirectory {
 public:
  explicit CurrentScratchDirectory(const std::string& name)
      : previous_(std::filesystem::current_path()),
        path_(std::filesystem::temp_directory_path() / ("vantor-unit-" + std::to_string(getpid())) /
              name) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~CurrentScratchDirectory() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_.parent_path(), ignored);
  }
  CurrentScratchDirectory(const CurrentScratchDirectory&) = delete;
  CurrentScratchDirectory& operator=(const CurrentScratchDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Writes `bytes` to a file below the scratch directory, making its folders.
  void Write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace vantor::testing
