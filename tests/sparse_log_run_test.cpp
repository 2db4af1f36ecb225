// Runs of build/vantor over callers logs that the board's account (uid
// 3000) makes sparse or keeps making longer: a hole counts as the zero
// bytes it holds without being read, and a log ends at the size it had
// when it was opened.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "board_world.h"

namespace vantor::test {
namespace {

constexpr uid_t kBoardUser = 3000;
constexpr gid_t kBoardGroup = 2000;
constexpr std::int64_t kLargestFile = INT64_MAX;  // truncate -s 9223372036854775807

// Data at an offset of a sparse log.
struct Island {
  std::int64_t at;
  std::string data;
};

// A directory on a file system that holds a file of 2^63-1 bytes (tmpfs
// does, ext4 does not): the scratch directory or one below /dev/shm.
// Empty, with the reason, when there is none.
class LargestFileDirectory {
 public:
  LargestFileDirectory() {
    std::string shm = "/dev/shm/vantor-sparse-" + std::to_string(getpid());
    for (const std::string& candidate : {MakeScratchDirectory("largest-file"), shm}) {
      std::error_code ignored;
      std::filesystem::create_directories(candidate, ignored);
      std::string probe = candidate + "/probe";
      int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      bool holds = fd >= 0 && ftruncate(fd, kLargestFile) == 0;
      if (fd >= 0) close(fd);
      unlink(probe.c_str());
      if (holds) {
        path_ = candidate;
        made_ = candidate == shm;
        return;
      }
      if (candidate == shm) std::filesystem::remove_all(shm, ignored);
    }
  }
  ~LargestFileDirectory() {
    std::error_code ignored;
    if (made_) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  bool made_ = false;
};

// The sparse log of `size` bytes with `islands` of data, owned by the
// board's account.
void WriteSparseLog(const std::string& path, std::int64_t size,
                    const std::vector<Island>& islands) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  for (const Island& island : islands) {
    ASSERT_EQ(pwrite(fd, island.data.data(), island.data.size(), island.at),
              static_cast<ssize_t>(island.data.size()));
  }
  ASSERT_EQ(ftruncate(fd, size), 0);
  close(fd);
  ASSERT_EQ(chown(path.c_str(), kBoardUser, kBoardGroup), 0);
}

// The same bytes written out in full, each hole of more than 300 zeros
// written as 300: past 79 bytes a line keeps no more, so the counts are
// the same.
std::string WrittenInFull(std::int64_t size, const std::vector<Island>& islands) {
  std::string log;
  std::int64_t at = 0;
  auto zeros = [&](std::int64_t upTo) {
    log.append(static_cast<std::size_t>(std::min<std::int64_t>(upTo - at, 300)), '\0');
  };
  for (const Island& island : islands) {
    zeros(island.at);
    log += island.data;
    at = island.at + static_cast<std::int64_t>(island.data.size());
  }
  zeros(size);
  return log;
}

// The summary row of the screen dump: the line count times 84.
std::string SummaryRow(const std::string& output) {
  for (const std::string& row : DumpRows(output)) {
    if (row.find("Calculations Made!") != std::string::npos) return row;
  }
  return "<no summary>";
}

// Logs of holes and data: the largest file there can be, read in about
// no time, and holes of a few MiB between lines; the bulletins and the
// line count are those of the same bytes written out in full.
TEST(SparseLogRun, ASparseLogEndsAtOnceWithTheCountsOfItsData) {
  LargestFileDirectory largest;
  const struct {
    const char* what;
    std::int64_t size;
    std::vector<Island> islands;
  } cases[] = {
      {"2^63-1 bytes, data at 0, 2^40 and 2^62",
       kLargestFile,
       {{0, "Caller on Node 3 at 2400 BPS\r\n"},
        {std::int64_t{1} << 40, "\r\nExecuted Door A\r\n"},
        {std::int64_t{1} << 62, "\r\nLocal Log On, Node 1\r\n"}}},
      {"6 MiB, data between holes",
       6 << 20,
       {{0, "Caller on Node 2 at 9600 BPS\r\n"},
        {(1 << 20) + 5, "\r\nExecuted Door B\r\nCaller on"},
        {(3 << 20) + 77, " Node 1\r\nRIP \r\n"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board sparse = MakeBoard("sparse-log");
    if (c.size == kLargestFile && largest.Path().empty()) {
      std::cout << "skipped (no file system here holds a file of 2^63-1 bytes): " << c.what << "\n";
      continue;
    }
    std::string log = (c.size == kLargestFile ? largest.Path() : sparse.root) + "/Sparse.Log";
    WriteSparseLog(log, c.size, c.islands);
    std::filesystem::remove(sparse.logs + "/Callers.Log");
    std::filesystem::create_symlink(log, sparse.logs + "/Callers.Log");  // root's own link
    ChildRun run = RunOn(sparse);
    run.timeoutSeconds = 20;  // read byte by byte, the largest would take decades
    ChildResult result = RunVantor(run);
    std::filesystem::remove(log);
    EXPECT_EQ(result.signal, 0) << "killed as hung";
    ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;

    BoardSetup full;
    full.log = WrittenInFull(c.size, c.islands);
    Board written = MakeBoard("sparse-log-in-full", full);
    ChildResult expected = RunVantor(RunOn(written));
    ASSERT_EQ(expected.exitCode, 0) << expected.output;
    EXPECT_EQ(SummaryRow(result.output), SummaryRow(expected.output));
    EXPECT_TRUE(TakeSnapshot(sparse.text) == TakeSnapshot(written.text));
  }
}

// The board's account makes the log longer without end (a hole of 1 GiB
// at a time, as fast as it can) while the run reads it: the run ends at
// the size the log had when it was opened, with the counts of its lines.
TEST(SparseLogRun, ALogTheBoardAccountKeepsMakingLongerEndsAtItsSizeAtTheOpen) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the writer as another user";
  std::string whyNot;
  Board board = MakeSharedBoard("growing-log", &whyNot);
  if (board.root.empty()) GTEST_SKIP() << "another user could not reach the board: " << whyNot;
  std::string log = board.logs + "/Callers.Log";
  ASSERT_EQ(chown(log.c_str(), kBoardUser, kBoardGroup), 0);
  int started[2];
  ASSERT_EQ(pipe(started), 0);
  pid_t writer = fork();
  if (writer == 0) {
    close(started[0]);
    gid_t groups[] = {kBoardGroup};
    int fd = -1;
    if (setgroups(1, groups) == 0 && setgid(kBoardGroup) == 0 && setuid(kBoardUser) == 0) {
      fd = open(log.c_str(), O_WRONLY);
    }
    char ready = fd >= 0 ? 'y' : 'n';
    if (write(started[1], &ready, 1) != 1 || fd < 0) _exit(1);
    for (;;) {
      struct stat info {};
      if (fstat(fd, &info) != 0) _exit(1);
      // At the file system's largest file, it waits to be stopped.
      if (ftruncate(fd, info.st_size + (off_t{1} << 30)) != 0) pause();
    }
  }
  close(started[1]);
  char ready = 'n';
  ASSERT_EQ(read(started[0], &ready, 1), 1);
  close(started[0]);
  ASSERT_EQ(ready, 'y') << "the board's account could not open the log";

  ChildRun run = RunOn(board);
  run.timeoutSeconds = 20;
  ChildResult result = RunVantor(run);
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  EXPECT_EQ(result.signal, 0) << "killed as hung";
  EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
  // The holes added before the open make one more line, of zeros only,
  // which raises no counter.
  EXPECT_TRUE(TakeSnapshot(board.text) == CompleteBulletins({}, {}));
}

}  // namespace
}  // namespace vantor::test
