#include <gtest/gtest.h>

#include <cerrno>

#include "platform/platform.h"

namespace vantor::platform {
namespace {

TEST(ErrorNumberFromErrno, MapsTheSystemsErrorsToTheHostsNumbers) {
  struct Row {
    int errnoValue;
    bool onWrite;
    int expected;
  };
  static constexpr Row kRows[] = {
      {0, false, 0},           {ENOENT, false, 2},
      {ENOTDIR, false, 3},     {EMFILE, false, 4},
      {ENFILE, false, 4},      {EACCES, false, 5},
      {EPERM, false, 5},       {EBUSY, false, 5},
      {ETXTBSY, false, 5},     {EISDIR, false, 5},
      {EROFS, false, 150},     {EROFS, true, 150},
      {EIO, false, 162},       {EIO, true, 162},
      {ENOSPC, true, 101},     {EDQUOT, true, 101},
      {EFBIG, true, 101},      {ENOSPC, false, ENOSPC},
      {EDQUOT, false, EDQUOT}, {EFBIG, false, EFBIG},
      {ELOOP, false, ELOOP},   {ENAMETOOLONG, false, ENAMETOOLONG},
      {EINVAL, true, EINVAL},
  };
  for (const Row& row : kRows) {
    EXPECT_EQ(ErrorNumberFromErrno(row.errnoValue, row.onWrite), row.expected)
        << "errno " << row.errnoValue << (row.onWrite ? " on a write" : "");
  }
}

}  // namespace
}  // namespace vantor::platform
