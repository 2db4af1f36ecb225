// The wait for the lock of a directory that another process holds, on the
// double's virtual clock: the lock is held through a descriptor of its own,
// which flock treats as another holder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "base/failure_sites.h"
#include "platform_double.h"
#include "process_end.h"
#include "runtime/host_files.h"
#include "scratch_directory.h"

namespace vantor {
namespace {

using test::Double;
using test::ExitCodeOf;
using test::ResetProcess;
using test::ScratchDirectory;
using test::ScreenRow;

constexpr FailureSite kLockSite = SiteOf(FailureSiteName::LockTextDirectory);

bool ScreenShows(const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (ScreenRow(row).find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(LockWait, ToldAfterASecondAndGivenUpAfterAMinute) {
  const struct {
    const char* what;
    std::int64_t letGoAt;  // virtual ms; -1: never
    bool breakInstead;     // the break key pressed at letGoAt instead
    std::optional<int> exitCode;
    bool told;
  } cases[] = {
      {"let go at once", 0, false, std::nullopt, false},
      {"let go within the second", 900, false, std::nullopt, false},
      {"let go after the second", 1500, false, std::nullopt, true},
      {"let go just before the minute", 59900, false, std::nullopt, true},
      {"never let go", -1, false, 33, true},
      {"the break key during the wait", 2500, true, 255, true},
  };
  // Every directory exists to the end, so no case finds another's inode.
  ScratchDirectory scratch;
  std::vector<std::string> directories;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    directories.push_back(scratch / ("board" + std::to_string(i)));
    std::filesystem::create_directories(directories.back());
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.what);
    ResetProcess();
    const std::string& directory = directories[i];
    int held = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    auto letGo = [&] {
      if (held >= 0 && c.letGoAt >= 0 && Double.clock >= c.letGoAt) {
        if (c.breakInstead) {
          Double.userBreak = true;
          return;
        }
        close(held);
        held = -1;
      }
    };
    letGo();
    Double.duringPause = letGo;
    std::optional<int> ended =
        ExitCodeOf([&] { LockDirectoryOfFile(directory + "/MODEM.BBS", kLockSite); });
    EXPECT_EQ(ended, c.exitCode);
    std::vector<std::string> told;
    if (c.told)
      told = {"vantor: waiting for the lock of " + directory + ", held by another process"};
    if (c.exitCode == 255)
      told.push_back("vantor: interrupted; no bulletin of this run was written");
    if (c.exitCode == 33) {
      told.push_back("vantor: cannot lock the directory " + directory +
                     ": another process has held the lock for a minute");
    }
    EXPECT_EQ(Double.errorLines, told);
    EXPECT_EQ(Double.informingLines.size(), c.told ? 1u : 0u) << "the wait only informs";
    if (c.exitCode == 33) {
      EXPECT_GE(Double.clock, 60000);
      EXPECT_LT(Double.clock, 60500);
      EXPECT_TRUE(ScreenShows("Runtime error 033 at 3200:0070.")) << ScreenRow(1);
    }
    if (!c.exitCode) {
      EXPECT_GE(Double.clock, c.letGoAt);
      EXPECT_LT(Double.clock, c.letGoAt + 500) << "the lock was let go, yet the run waited on";
      // This process holds it: another descriptor cannot have it.
      int other = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
      close(other);
    }
    if (held >= 0) close(held);
    Double.duringPause = nullptr;
  }
}

// A directory that is not there is no lock to wait for: the creates in it
// tell what is wrong.
TEST(LockWait, AMissingDirectoryIsNotWaitedFor) {
  ResetProcess();
  ScratchDirectory scratch;
  scratch.Write("FILE", "a file, not a directory");
  for (const std::string& path : {scratch / "MISSING/MODEM.BBS", scratch / "FILE/MODEM.BBS"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ExitCodeOf([&] { LockDirectoryOfFile(path, kLockSite); }), std::nullopt);
  }
  EXPECT_EQ(Double.clock, 0);
  EXPECT_TRUE(Double.errorLines.empty());
}

}  // namespace
}  // namespace vantor
