// A host path as the platform walks it, shown for a table of cases: the
// entry the walk names (a link named as the link), or the errno's name and
// what it named where it stopped; relative to `base` when below it.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/path_walk_posix.h"
#include "platform/platform.h"

namespace vantor::test {

// `shown` relative to `base` (as given, or with its links resolved) when
// it is below it, "." for `base` itself.
inline std::string RelativeTo(std::string shown, const std::filesystem::path& base) {
  std::error_code ignored;
  for (const std::string& prefix :
       {base.string(), std::filesystem::canonical(base, ignored).string()}) {
    if (prefix.empty()) continue;
    if (shown == prefix) return ".";
    if (shown.compare(0, prefix.size() + 1, prefix + "/") == 0)
      return shown.erase(0, prefix.size() + 1);
  }
  return shown;
}

inline std::string WalkedPath(std::string_view hostPath, const std::filesystem::path& base) {
  platform::WalkedEntry entry;
  int error = platform::WalkHostPath(hostPath, &entry);
  std::string shown = RelativeTo(std::string(entry.shown.View()), base);
  return error == 0 ? shown : std::string(strerrorname_np(error)) + " " + shown;
}

}  // namespace vantor::test
