// A path handed to the system: NUL-terminated, PATH_MAX bytes at most. A
// path that does not fit is refused, never cut short.
#pragma once

#include <climits>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace vantor::platform {

struct PosixPath {
  static constexpr std::size_t kCapacity = PATH_MAX;  // the NUL included

  std::size_t length = 0;
  char bytes[kCapacity];

  PosixPath() { bytes[0] = '\0'; }

  // False, leaving the path as it was, when `text` does not fit.
  [[nodiscard]] bool Append(std::string_view text) {
    if (text.size() >= kCapacity - length) return false;
    std::memcpy(bytes + length, text.data(), text.size());
    length += text.size();
    bytes[length] = '\0';
    return true;
  }

  void Truncate(std::size_t newLength) {
    length = newLength;
    bytes[length] = '\0';
  }

  const char* CString() const { return bytes; }
  std::string_view View() const { return {bytes, length}; }
  bool Empty() const { return length == 0; }
};

}  // namespace vantor::platform
