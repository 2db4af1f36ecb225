/*
 * Runs a table of errno values through CodeOfErrno and ErrorNumberOf, then builds results with
 * SystemFailure, OwnFailure and ResultOf and reads back their number, words and path, so that both
 * the mapping and what a caller can report of a failure are held fixed.
 */
#include "platform/failures_posix.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace vantor::platform {
namespace {

TEST(CodeOfErrno, GivesTheSystemsErrorsTheHostsNumbers) {
  struct Row {
    int errnoValue;
    Writing writing;
    int expected;
  };
  constexpr Writing kNo = Writing::kNo;
  constexpr Writing kYes = Writing::kYes;
  // EPERM, EBUSY and EISDIR fold into 5 with EACCES. ENOSPC, EDQUOT and EFBIG become 101 on a
  // write but stay themselves elsewhere, while EROFS and EIO give the same number either way. A
  // value outside the mapping, such as ELOOP, comes back as it went in.
  static constexpr Row kRows[] = {
      {0, kNo, 0},
      {ENOENT, kNo, 2},
      {ENOTDIR, kNo, 3},
      {EMFILE, kNo, 4},
      {ENFILE, kNo, 4},
      {EACCES, kNo, 5},
      {EPERM, kNo, 5},
      {EBUSY, kNo, 5},
      {ETXTBSY, kNo, 5},
      {EISDIR, kNo, 5},
      {EROFS, kNo, 150},
      {EROFS, kYes, 150},
      {EIO, kNo, 162},
      {EIO, kYes, 162},
      {ENOSPC, kYes, 101},
      {EDQUOT, kYes, 101},
      {EFBIG, kYes, 101},
      {ENOSPC, kNo, ENOSPC},
      {EDQUOT, kNo, EDQUOT},
      {EFBIG, kNo, EFBIG},
      {ELOOP, kNo, ELOOP},
      {ENAMETOOLONG, kNo, ENAMETOOLONG},
      {EINVAL, kYes, EINVAL},
      {EINTR, kNo, EINTR},
  };
  for (const Row& row : kRows) {
    // The errno goes in twice: first to choose the code, then as the number to give back where the
    // code has none of its own.
    EXPECT_EQ(ErrorNumberOf(CodeOfErrno(row.errnoValue, row.writing), row.errnoValue), row.expected)
        << "errno " << row.errnoValue << (row.writing == kYes ? " on a write" : "");
  }
}

// A failure keeps the system's words for its own errno, which may say more
// than its code's (EPERM and EACCES share a number); the platform's own
// words stand in for them where it refused itself. Each names its path.
TEST(Failures, CarryTheirOwnWordsAndPath) {
  OperationResult notPermitted = SystemFailure(EPERM, "/srv/board/TEXT");
  EXPECT_EQ(notPermitted.ErrorNumber(), 5);
  EXPECT_EQ(notPermitted.Words(), std::strerror(EPERM));
  EXPECT_EQ(notPermitted.path.View(), "/srv/board/TEXT");
  OperationResult loop = SystemFailure(ELOOP, "/srv/board/Loop");
  EXPECT_EQ(loop.ErrorNumber(), ELOOP);
  EXPECT_EQ(loop.Words(), std::strerror(ELOOP));
  OperationResult own = OwnFailure(ErrorCode::kAccessDenied, "not the file this run wrote there",
                                   "/srv/board/TEXT/Temp1.BBS");
  EXPECT_EQ(own.ErrorNumber(), 5);
  EXPECT_EQ(own.Words(), "not the file this run wrote there");
  EXPECT_EQ(own.path.View(), "/srv/board/TEXT/Temp1.BBS");
  // No errno is passed here, so the words have to come from the code itself.
  EXPECT_EQ(ResultOf(ErrorCode::kDiskFull, {}).Words(), "No space left on device");
  // A result may carry a path and still be a success, as the one OpenForReading gives after a good
  // open.
  EXPECT_FALSE(ResultOf(ErrorCode::kNone, "/srv").Failed());
}

}  // namespace
}  // namespace vantor::platform
