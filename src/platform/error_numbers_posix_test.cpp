#include "platform/error_numbers_posix.h"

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

namespace vantor::platform {
namespace {

// The reason of a failure is that of the latest one kept, and only for the
// number that failure gave: an older failure never explains a newer one.
TEST(ReasonOfFailure, IsTheLatestFailuresOwnForItsNumber) {
  ErrorNumberFromErrno(EACCES);
  EXPECT_EQ(ReasonOfFailure(5), "Permission denied");
  EXPECT_EQ(ReasonOfFailure(2), "");
  ErrorNumberFromErrno(0);  // a success keeps the failure before it
  EXPECT_EQ(ReasonOfFailure(5), "Permission denied");
  EXPECT_EQ(FailBecause(5, "a link owned by another account"), 5);
  EXPECT_EQ(ReasonOfFailure(5), "a link owned by another account");
  ErrorNumberFromErrno(ENOSPC, true);
  EXPECT_EQ(ReasonOfFailure(101), "No space left on device");
  EXPECT_EQ(ReasonOfFailure(5), "");
}

}  // namespace
}  // namespace vantor::platform
