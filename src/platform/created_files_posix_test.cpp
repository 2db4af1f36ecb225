// Files created whole or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>

#include "platform/platform.h"
#include "platform/scratch_directory.h"

namespace vantor::platform {
namespace {

using testing::Entries;
using testing::ModeOf;
using testing::ReadFile;
using testing::ScratchDirectory;
using testing::WriteFile;
using Names = std::set<std::string>;

int Write(FileHandle file, std::string_view bytes) {
  return WriteBytes(file, bytes.data(), bytes.size());
}

class CreatedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { scratch.Enter(); }
  void TearDown() override { AbandonAllCreated(); }
  ScratchDirectory scratch;
};

TEST_F(CreatedFilesTest, OldFileStaysUntilTheNewOneIsCommitted) {
  WriteFile(scratch / "MODEM.BBS", "old");
  FileHandle file = kNoFile;
  ASSERT_EQ(CreateReplacing("MODEM.BBS", &file), 0);
  ASSERT_EQ(Write(file, "new "), 0);
  ASSERT_EQ(Write(file, "content"), 0);
  EXPECT_EQ(ReadFile(scratch / "MODEM.BBS"), "old");
  EXPECT_EQ(Entries(scratch.Path()).size(), 2u);  // the hidden temporary beside it
  ASSERT_EQ(CommitCreated(file), 0);
  EXPECT_EQ(ReadFile(scratch / "MODEM.BBS"), "new content");
  EXPECT_EQ(Entries(scratch.Path()), (Names{"MODEM.BBS"}));
}

TEST_F(CreatedFilesTest, AbandonedCreatesLeaveNothing) {
  WriteFile(scratch / "GENERAL.BBS", "old");
  FileHandle first = kNoFile;
  FileHandle second = kNoFile;
  FileHandle third = kNoFile;
  ASSERT_EQ(CreateReplacing("GENERAL.BBS", &first), 0);
  ASSERT_EQ(CreateReplacing("NEW.BBS", &second), 0);
  ASSERT_EQ(CreateReplacing("OTHER.BBS", &third), 0);
  ASSERT_EQ(Write(first, "partial"), 0);
  AbandonCreated(first);
  EXPECT_EQ(Entries(scratch.Path()).size(), 3u);
  AbandonAllCreated();
  EXPECT_EQ(Entries(scratch.Path()), (Names{"GENERAL.BBS"}));
  EXPECT_EQ(ReadFile(scratch / "GENERAL.BBS"), "old");
}

TEST_F(CreatedFilesTest, ReplacesAnEntryOfAnotherCaseUnderItsOwnName) {
  testing::MakeDirectories(scratch / "Text");
  WriteFile(scratch / "Text/Modem.Bbs", "old");
  FileHandle file = kNoFile;
  ASSERT_EQ(CreateReplacing("TEXT\\MODEM.BBS", &file), 0);
  ASSERT_EQ(Write(file, "new"), 0);
  ASSERT_EQ(CommitCreated(file), 0);
  EXPECT_EQ(Entries(scratch / "Text"), (Names{"Modem.Bbs"}));
  EXPECT_EQ(ReadFile(scratch / "Text/Modem.Bbs"), "new");
}

TEST_F(CreatedFilesTest, TakesOverTheOldFilesPermissionsAndOwner) {
  WriteFile(scratch / "DOOR.CLR", "old");
  ::chmod((scratch / "DOOR.CLR").c_str(), 0640);
  bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown((scratch / "DOOR.CLR").c_str(), 65534, 65534), 0);
  }
  FileHandle file = kNoFile;
  ASSERT_EQ(CreateReplacing("door.clr", &file), 0);
  ASSERT_EQ(CommitCreated(file), 0);
  EXPECT_EQ(ModeOf(scratch / "DOOR.CLR"), 0640u);
  if (root) {
    struct stat info {};
    ::stat((scratch / "DOOR.CLR").c_str(), &info);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
  }

  mode_t previous = ::umask(027);
  ASSERT_EQ(CreateReplacing("FIRST.BBS", &file), 0);
  ASSERT_EQ(CommitCreated(file), 0);
  ::umask(previous);
  EXPECT_EQ(ModeOf(scratch / "FIRST.BBS"), 0640u);  // 0666 less the umask
}

TEST_F(CreatedFilesTest, ReplacesTheFileALinkLeadsTo) {
  testing::MakeDirectories(scratch / "shared");
  WriteFile(scratch / "shared/MSG.BBS", "old");
  ::symlink("shared/MSG.BBS", (scratch / "MSG.BBS").c_str());
  FileHandle file = kNoFile;
  ASSERT_EQ(CreateReplacing("MSG.BBS", &file), 0);
  ASSERT_EQ(Write(file, "new"), 0);
  ASSERT_EQ(CommitCreated(file), 0);
  struct stat info {};
  ASSERT_EQ(::lstat((scratch / "MSG.BBS").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadFile(scratch / "shared/MSG.BBS"), "new");
  EXPECT_EQ(Entries(scratch / "shared"), (Names{"MSG.BBS"}));
}

TEST_F(CreatedFilesTest, FailedCreatesLeaveNoFile) {
  testing::MakeDirectories(scratch / "TEXT/MODEM.BBS");
  struct Row {
    const char* hostPath;
    int expected;
  };
  static constexpr Row kRows[] = {
      {"NOTEXT\\MODEM.BBS", 3},  // a missing directory
      {"TEXT\\MODEM.BBS", 5},    // a directory of that name
      {"Q:\\MODEM.BBS", 3},      // no drive table here
      {"", 2},                   // no name
  };
  ::setenv("WINEPREFIX", (scratch / "no-table").c_str(), 1);
  for (const Row& row : kRows) {
    FileHandle file = kNoFile;
    EXPECT_EQ(CreateReplacing(row.hostPath, &file), row.expected) << row.hostPath;
    EXPECT_EQ(file, kNoFile) << row.hostPath;
  }
  ::unsetenv("WINEPREFIX");
  EXPECT_EQ(Entries(scratch.Path()), (Names{"TEXT"}));
  EXPECT_EQ(Entries(scratch / "TEXT"), (Names{"MODEM.BBS"}));
}

// A disk that fills while the file is written: a child process under a
// small file-size limit, SIGXFSZ ignored so the write fails with EFBIG.
TEST_F(CreatedFilesTest, FullDiskEndsWith101AndKeepsTheOldFile) {
  WriteFile(scratch / "MODEM.BBS", "old");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    FileHandle file = kNoFile;
    if (CreateReplacing("MODEM.BBS", &file) != 0) ::_exit(1);
    int first = Write(file, std::string(60, 'x'));   // fits
    int second = Write(file, std::string(60, 'y'));  // stored in part
    AbandonAllCreated();
    ::_exit(first == 0 ? second : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 101);
  EXPECT_EQ(ReadFile(scratch / "MODEM.BBS"), "old");
  EXPECT_EQ(Entries(scratch.Path()), (Names{"MODEM.BBS"}));
}

}  // namespace
}  // namespace vantor::platform
