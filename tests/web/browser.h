// Debian's chromium, headless, for the tests that load a page from a file:
// found on PATH, started with a fresh profile and with nothing in the
// background that would reach for the network, and without its sandbox
// only when the test runs as root, where it does not start with one.
#pragma once

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"

namespace vantor::test {

// The program `name` on PATH; empty when there is none.
inline std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string rest = path != nullptr ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    std::size_t colon = rest.find(':');
    std::string directory = rest.substr(0, colon);
    rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    if (directory.empty()) continue;
    std::string candidate = directory + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate)) {
      return candidate;
    }
  }
  return {};
}

// A file:// URL of an absolute path, every byte but the unreserved ones
// and "/" percent-encoded.
inline std::string FileUrl(const std::string& path) {
  std::string url = "file://";
  const char* hex = "0123456789ABCDEF";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

// Runs chromium on `url` with `options` (such as --dump-dom or
// --screenshot=FILE) in `directory`, which holds its profile.
inline ChildResult RunChromium(const std::string& chromium, const std::string& directory,
                               const std::string& url, const std::vector<std::string>& options) {
  ChildRun run;
  run.executable = chromium;
  run.directory = directory;
  run.environment = {{"PATH", "/usr/bin:/bin"}, {"HOME", directory}};
  run.arguments = {"--headless",
                   "--disable-gpu",
                   "--no-first-run",
                   "--disable-background-networking",
                   "--disable-component-update",
                   "--disable-sync",
                   "--user-data-dir=" + directory + "/profile"};
  if (geteuid() == 0) run.arguments.push_back("--no-sandbox");
  run.arguments.insert(run.arguments.end(), options.begin(), options.end());
  run.arguments.push_back(url);
  run.timeoutSeconds = 120;
  return RunVantor(run);
}

}  // namespace vantor::test
