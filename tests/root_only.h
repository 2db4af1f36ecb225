// A part of a test that only root can arrange, such as a file or a link
// given to another account. Run by another user, the test goes on without
// that part and says on standard output which part it passed over, where
// ctest -V shows it.
#pragma once

#include <unistd.h>

#include <iostream>
#include <string_view>

namespace vantor::test {

inline bool RunsAsRoot(std::string_view part) {
  if (::geteuid() == 0) return true;
  std::cout << "skipped (needs root): " << part << '\n';
  return false;
}

}  // namespace vantor::test
