// Files created whole or not at all.
#include "platform/created_files_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "root_only.h"
#include "scratch_directory.h"
#include "unnamed_files_refused.h"

namespace vantor::platform {
namespace {

using test::Entries;
using test::ModeOf;
using test::ReadWholeFile;
using test::ScratchDirectory;
using test::WriteWholeFile;
using Names = std::set<std::string>;

OperationResult Write(const FileHandle& file, std::string_view bytes) {
  return WriteBytes(file, bytes.data(), bytes.size());
}

// Probes with the same flags and mode as the create itself. The file never gets a name, so closing
// it removes it and the tested directory stays empty.
bool UnnamedFilesWork(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  return fd >= 0;
}

// Run with files that have no name until the commit, and with hidden names.
class CreatedFilesTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    scratch.Enter();
    test::RefuseUnnamedFiles(!GetParam());
    if (GetParam() && !UnnamedFilesWork(scratch.Path())) {
      GTEST_SKIP() << "the file system here has no O_TMPFILE";
    }
  }
  void TearDown() override {
    AbandonAllCreated();
    test::RefuseUnnamedFiles(false);
  }
  // The entries each file being written adds to its directory.
  std::size_t EntriesWhileWriting() const { return GetParam() ? 0 : 1; }

  // As a member it lives on through TearDown, so hidden files can still be unlinked there before
  // it is destroyed.
  ScratchDirectory scratch;
};

INSTANTIATE_TEST_SUITE_P(Temporaries, CreatedFilesTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // The suffix in the test names, so that a failure shows which way of
                           // keeping the new file was in use.
                           return info.param ? "Unnamed" : "Named";
                         });

TEST_P(CreatedFilesTest, OldFileStaysUntilTheNewOneIsCommitted) {
  WriteWholeFile(scratch / "MODEM.BBS", "old");
  FileHandle file;
  ASSERT_EQ(CreateReplacing("MODEM.BBS", &file).ErrorNumber(), 0);
  ASSERT_EQ(Write(file, "new ").ErrorNumber(), 0);
  ASSERT_EQ(Write(file, "content").ErrorNumber(), 0);
  EXPECT_EQ(ReadWholeFile(scratch / "MODEM.BBS"), "old");
  EXPECT_EQ(Entries(scratch.Path()).size(), 1 + EntriesWhileWriting());
  ASSERT_EQ(CommitCreated(file).ErrorNumber(), 0);
  EXPECT_EQ(ReadWholeFile(scratch / "MODEM.BBS"), "new content");
  EXPECT_EQ(Entries(scratch.Path()), (Names{"MODEM.BBS"}));
}

// A set of files finished one after the other stays invisible, each read
// back through its handle, until each is put in place.
TEST_P(CreatedFilesTest, FinishedFilesWaitToBePutInPlaceAndReadBack) {
  constexpr int kFiles = 10;
  FileHandle files[kFiles];
  for (int i = 0; i < kFiles; ++i) {
    std::string name = "B" + std::to_string(i) + ".BBS";
    WriteWholeFile(scratch / name, "old");
    ASSERT_EQ(CreateReplacing(name, &files[i]).ErrorNumber(), 0) << name;
    ASSERT_EQ(Write(files[i], "new " + name).ErrorNumber(), 0);
    ASSERT_EQ(FinishCreated(files[i]).ErrorNumber(), 0) << name;
  }
  EXPECT_EQ(Entries(scratch.Path()).size(), kFiles * (1 + EntriesWhileWriting()));
  for (int i = 0; i < kFiles; ++i) {
    std::string name = "B" + std::to_string(i) + ".BBS";
    EXPECT_EQ(ReadWholeFile(scratch / name), "old");
    char bytes[32] = {};
    EXPECT_EQ(::read(files[i].descriptor, bytes, sizeof bytes),
              static_cast<ssize_t>(4 + name.size()));
    EXPECT_EQ(std::string(bytes), "new " + name) << "read back from its start";
    EXPECT_TRUE(Write(files[i], "more").Failed()) << "closed for writing";
  }
  for (int i = 0; i < kFiles; ++i) {
    std::string name = "B" + std::to_string(i) + ".BBS";
    ASSERT_EQ(PutCreatedInPlace(files[i]).ErrorNumber(), 0) << name;
    EXPECT_EQ(ReadWholeFile(scratch / name), "new " + name);
    if (i + 1 < kFiles) {
      EXPECT_EQ(ReadWholeFile(scratch / ("B" + std::to_string(i + 1) + ".BBS")), "old");
    }
  }
  EXPECT_EQ(Entries(scratch.Path()).size(), static_cast<std::size_t>(kFiles));
}

// What the create refuses is refused again when the file is put in place,
// for an entry changed in between: the earlier entry stays, nothing is left.
TEST_P(CreatedFilesTest, PuttingInPlaceChecksTheEntryAgain) {
  const struct {
    const char* what;
    bool needsRoot;
    void (*change)(const std::string& path);
    const char* reason;
  } kCases[] = {
      {"made read-only", false, [](const std::string& path) { ::chmod(path.c_str(), 0444); },
       "the file is made read-only (no write bit)"},
      {"a directory put in its place", false,
       [](const std::string& path) {
         ::unlink(path.c_str());
         ::mkdir(path.c_str(), 0755);
       },
       ""},
      {"another account's link put in its place", true,
       [](const std::string& path) {
         ::unlink(path.c_str());
         if (::symlink("elsewhere", path.c_str()) != 0 || ::lchown(path.c_str(), 3000, 2000) != 0)
           ADD_FAILURE() << "the link was not made";
       },
       "a symbolic link owned by another account"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && !test::RunsAsRoot(c.what)) continue;
    std::string path = scratch / "MODEM.CLR";
    std::filesystem::remove_all(path);
    WriteWholeFile(path, "old");
    FileHandle file;
    ASSERT_EQ(CreateReplacing("MODEM.CLR", &file).ErrorNumber(), 0);
    ASSERT_EQ(Write(file, "new").ErrorNumber(), 0);
    ASSERT_EQ(FinishCreated(file).ErrorNumber(), 0);
    c.change(path);
    OperationResult put = PutCreatedInPlace(file);
    EXPECT_EQ(put.code, ErrorCode::kAccessDenied);
    EXPECT_EQ(put.path.View(), path);
    if (*c.reason != '\0') {
      EXPECT_EQ(put.Words(), c.reason);
    }
    EXPECT_EQ(Entries(scratch.Path()), (Names{"MODEM.CLR"})) << "nothing is left";
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path))) {
      EXPECT_EQ(ReadWholeFile(path), "old");
    }
  }
}

TEST_P(CreatedFilesTest, AbandonedCreatesLeaveNothing) {
  WriteWholeFile(scratch / "GENERAL.BBS", "old");
  FileHandle first;
  FileHandle second;
  FileHandle third;
  ASSERT_EQ(CreateReplacing("GENERAL.BBS", &first).ErrorNumber(), 0);
  ASSERT_EQ(CreateReplacing("NEW.BBS", &second).ErrorNumber(), 0);
  ASSERT_EQ(CreateReplacing("OTHER.BBS", &third).ErrorNumber(), 0);
  ASSERT_EQ(Write(first, "partial").ErrorNumber(), 0);
  AbandonCreated(first);
  EXPECT_EQ(Entries(scratch.Path()).size(), 1 + 2 * EntriesWhileWriting());
  AbandonAllCreated();
  EXPECT_EQ(Entries(scratch.Path()), (Names{"GENERAL.BBS"}));
  EXPECT_EQ(ReadWholeFile(scratch / "GENERAL.BBS"), "old");
}

TEST(HiddenNames, OnlyTheExactFormIsAHiddenNameOfItsTarget) {
  const struct {
    const char* entry;
    bool hidden;
  } kCases[] = {
      {".DOORS.BBS.vantor-new-1e695bb3", true},
      {".DOORS.BBS.vantor-new-00000000", true},
      {".DOORS.BBS.vantor-new-1E695BB3", false},  // upper-case digits
      {".DOORS.BBS.vantor-new-1e695bb", false},   // seven digits
      {".DOORS.BBS.vantor-new-1e695bb3x", false},
      {".DOORS.BBS.vantor-new-1e695bg3", false},  // no hex digit
      {".DOORS.BBS.1e695bb3", false},             // an operator's names
      {".DOORS.BBS.a1b2c3", false},
      {".DOORS.BBS.backup", false},
      {".DOORS.BBS.20240101", false},
      {".DOORS.CLR.vantor-new-1e695bb3", false},  // another target's
      {"DOORS.BBS.vantor-new-1e695bb3", false},
      {".doors.bbs.vantor-new-1e695bb3", false},
  };
  // For this target a hidden name is 1 + 9 + 1 + 11 + 8 = 30 characters long. Seven digits make 29
  // and a trailing letter makes 31, so both fail on length before any digit is looked at.
  for (const auto& c : kCases)
    EXPECT_EQ(IsTemporaryNameOf(c.entry, "DOORS.BBS"), c.hidden) << c.entry;
  // Uncut, the hidden name would have 1 + 240 + 1 + 11 + 8 = 261 characters, over the usual limit
  // of 255 for a file name. Cut to 200 it has 221, and the check must cut the target's name in the
  // same way to recognise it.
  std::string longName(240, 'n');
  EXPECT_TRUE(IsTemporaryNameOf("." + longName.substr(0, 200) + ".vantor-new-0badf00d", longName));
}

// Sets both times to a moment in 2001, far beyond the 60 seconds after which the clean-up takes a
// file. A link gets the time itself: the one used below leads to nothing yet, so following it
// would fail.
void MakeOld(const std::string& path) {
  timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// What a run killed between naming its new file and the rename leaves: the
// next commit of that bulletin removes it once it is old, and nothing else:
// not an operator's own hidden files, however old, nor another user's.
TEST_P(CreatedFilesTest, CommitRemovesHiddenFilesThatKilledRunsLeft) {
  const char* const kLeftovers[] = {".DOORS.BBS.vantor-new-1e695bb3",
                                    ".DOORS.BBS.vantor-new-00a1b2c3"};
  const char* const kKeptYoung[] = {".DOORS.BBS.vantor-new-0000000f"};  // a live run's
  const char* const kKeptOld[] = {
      ".DOORS.BBS.notes",  ".DOORS.BBS.backup",   ".DOORS.BBS.20240101",
      ".DOORS.BBS.a1b2c3", ".DOORS.BBS.1e695bb3", ".DOORS.CLR.vantor-new-1e695bb3",
      ".profile"};
  for (const char* name : kLeftovers) {
    WriteWholeFile(scratch / name, "killed");
    MakeOld(scratch / name);
  }
  for (const char* name : kKeptYoung) WriteWholeFile(scratch / name, "kept");
  for (const char* name : kKeptOld) {
    WriteWholeFile(scratch / name, "kept");
    MakeOld(scratch / name);
  }
  Names expected{"DOORS.BBS"};
  // A link in the exact form is no leftover, nor, as root, another user's file.
  const char* kLink = ".DOORS.BBS.vantor-new-11111111";
  ASSERT_EQ(::symlink("DOORS.BBS", (scratch / kLink).c_str()), 0);
  MakeOld(scratch / kLink);
  expected.insert(kLink);
  if (test::RunsAsRoot("another user's file in the form of a leftover, kept")) {
    const char* kForeign = ".DOORS.BBS.vantor-new-22222222";
    WriteWholeFile(scratch / kForeign, "another user's");
    ASSERT_EQ(::chown((scratch / kForeign).c_str(), 3000, 3000), 0);
    MakeOld(scratch / kForeign);
    expected.insert(kForeign);
  }

  FileHandle file;
  ASSERT_EQ(CreateReplacing("DOORS.BBS", &file).ErrorNumber(), 0);
  ASSERT_EQ(Write(file, "new").ErrorNumber(), 0);
  ASSERT_EQ(CommitCreated(file).ErrorNumber(), 0);

  for (const char* name : kKeptYoung) expected.insert(name);
  for (const char* name : kKeptOld) expected.insert(name);
  EXPECT_EQ(Entries(scratch.Path()), expected);
}

// A file named from the start has its hidden name while it is written, in
// the form the clean-up knows. (A file without a name has none then.)
TEST(NamedCreatedFiles, TheHiddenNameIsInTheFormTheCleanUpRemoves) {
  ScratchDirectory scratch;
  scratch.Enter();
  test::RefuseUnnamedFiles(true);
  FileHandle file;
  int created = CreateReplacing("GENERAL.CLR", &file).ErrorNumber();
  Names whileWritten = Entries(scratch.Path());
  AbandonCreated(file);
  test::RefuseUnnamedFiles(false);
  ASSERT_EQ(created, 0);
  ASSERT_EQ(whileWritten.size(), 1u);
  EXPECT_TRUE(IsTemporaryNameOf(*whileWritten.begin(), "GENERAL.CLR")) << *whileWritten.begin();
  EXPECT_TRUE(Entries(scratch.Path()).empty());
}

// Another account that may write the directory can take the hidden name
// of a file being written for a file of its own: that file is never
// removed when the new one is thrown away.
TEST(NamedCreatedFiles, AFileOfAnotherMakingUnderTheHiddenNameStays) {
  ScratchDirectory scratch;
  scratch.Enter();
  test::RefuseUnnamedFiles(true);
  FileHandle file;
  int created = CreateReplacing("DOOR.BBS", &file).ErrorNumber();
  test::RefuseUnnamedFiles(false);
  ASSERT_EQ(created, 0);
  std::string hidden = *Entries(scratch.Path()).begin();
  ASSERT_EQ(::rename((scratch / hidden).c_str(), (scratch / "moved").c_str()), 0);
  WriteWholeFile(scratch / hidden, "another account's");
  AbandonCreated(file);
  EXPECT_EQ(Entries(scratch.Path()), (Names{hidden, "moved"}));
  EXPECT_EQ(ReadWholeFile(scratch / hidden), "another account's");
}

// Two files of one name pending at once (two kinds named alike), the later
// one's hidden name a minute old (a run stopped meanwhile): putting the
// first in place removes no file that the process holds.
TEST(NamedCreatedFiles, TheCleanUpKeepsTheHiddenNamesOfFilesStillPending) {
  ScratchDirectory scratch;
  scratch.Enter();
  test::RefuseUnnamedFiles(true);
  FileHandle first;
  FileHandle second;
  int created = CreateReplacing("DOOR.BBS", &first).ErrorNumber();
  Names beforeSecond = Entries(scratch.Path());
  if (created == 0) created = CreateReplacing("DOOR.BBS", &second).ErrorNumber();
  test::RefuseUnnamedFiles(false);
  ASSERT_EQ(created, 0);
  ASSERT_EQ(Write(second, "second").ErrorNumber(), 0);
  ASSERT_EQ(FinishCreated(second).ErrorNumber(), 0);
  for (const std::string& name : Entries(scratch.Path())) {
    if (beforeSecond.count(name) == 0) MakeOld(scratch / name);
  }
  ASSERT_EQ(CommitCreated(first).ErrorNumber(), 0);
  ASSERT_EQ(PutCreatedInPlace(second).ErrorNumber(), 0);
  EXPECT_EQ(ReadWholeFile(scratch / "DOOR.BBS"), "second");
  EXPECT_EQ(Entries(scratch.Path()), (Names{"DOOR.BBS"}));
}

TEST_P(CreatedFilesTest, ReplacesAnEntryOfAnotherCaseUnderItsOwnName) {
  test::MakeDirectories(scratch / "Text");
  WriteWholeFile(scratch / "Text/Modem.Bbs", "old");
  FileHandle file;
  ASSERT_EQ(CreateReplacing("TEXT\\MODEM.BBS", &file).ErrorNumber(), 0);
  ASSERT_EQ(Write(file, "new").ErrorNumber(), 0);
  ASSERT_EQ(CommitCreated(file).ErrorNumber(), 0);
  EXPECT_EQ(Entries(scratch / "Text"), (Names{"Modem.Bbs"}));
  EXPECT_EQ(ReadWholeFile(scratch / "Text/Modem.Bbs"), "new");
}

TEST_P(CreatedFilesTest, TakesOverTheOldFilesPermissionsAndOwner) {
  WriteWholeFile(scratch / "DOOR.CLR", "old");
  ::chmod((scratch / "DOOR.CLR").c_str(), 0640);
  bool root = test::RunsAsRoot("the old file's owner, kept");
  if (root) {
    ASSERT_EQ(::chown((scratch / "DOOR.CLR").c_str(), 65534, 65534), 0);
  }
  FileHandle file;
  ASSERT_EQ(CreateReplacing("door.clr", &file).ErrorNumber(), 0);
  ASSERT_EQ(CommitCreated(file).ErrorNumber(), 0);
  EXPECT_EQ(ModeOf(scratch / "DOOR.CLR"), 0640u);
  if (root) {
    struct stat info {};
    ::stat((scratch / "DOOR.CLR").c_str(), &info);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
  }

  mode_t previous = ::umask(027);
  ASSERT_EQ(CreateReplacing("FIRST.BBS", &file).ErrorNumber(), 0);
  ASSERT_EQ(CommitCreated(file).ErrorNumber(), 0);
  ::umask(previous);
  EXPECT_EQ(ModeOf(scratch / "FIRST.BBS"), 0640u);  // 0666 less the umask
}

TEST_P(CreatedFilesTest, ReplacesTheFileALinkLeadsTo) {
  test::MakeDirectories(scratch / "shared");
  WriteWholeFile(scratch / "shared/MSG.BBS", "old");
  ::symlink("shared/MSG.BBS", (scratch / "MSG.BBS").c_str());
  FileHandle file;
  ASSERT_EQ(CreateReplacing("MSG.BBS", &file).ErrorNumber(), 0);
  ASSERT_EQ(Write(file, "new").ErrorNumber(), 0);
  ASSERT_EQ(CommitCreated(file).ErrorNumber(), 0);
  struct stat info {};
  ASSERT_EQ(::lstat((scratch / "MSG.BBS").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadWholeFile(scratch / "shared/MSG.BBS"), "new");
  EXPECT_EQ(Entries(scratch / "shared"), (Names{"MSG.BBS"}));
}

// The clean-up after a commit through a link runs in the target's directory,
// by the same exact form.
TEST_P(CreatedFilesTest, CleanUpInALinksTargetDirectoryKeepsOtherNames) {
  test::MakeDirectories(scratch / "shared");
  WriteWholeFile(scratch / "shared/MSG.BBS", "old");
  const char* const kKept[] = {".MSG.BBS.backup", ".MSG.BBS.a1b2c3", ".MSG.BBS.1e695bb3"};
  for (const char* name : kKept) {
    WriteWholeFile(scratch / ("shared/" + std::string(name)), "the operator's");
    MakeOld(scratch / ("shared/" + std::string(name)));
  }
  WriteWholeFile(scratch / "shared/.MSG.BBS.vantor-new-1e695bb3", "killed");
  MakeOld(scratch / "shared/.MSG.BBS.vantor-new-1e695bb3");
  ASSERT_EQ(::symlink("shared/MSG.BBS", (scratch / "MSG.BBS").c_str()), 0);
  FileHandle file;
  ASSERT_EQ(CreateReplacing("MSG.BBS", &file).ErrorNumber(), 0);
  ASSERT_EQ(CommitCreated(file).ErrorNumber(), 0);
  Names expected{"MSG.BBS"};
  for (const char* name : kKept) expected.insert(name);
  EXPECT_EQ(Entries(scratch / "shared"), expected);
}

TEST_P(CreatedFilesTest, FailedCreatesLeaveNoFile) {
  test::MakeDirectories(scratch / "TEXT/MODEM.BBS");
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
    FileHandle file;
    EXPECT_EQ(CreateReplacing(row.hostPath, &file).ErrorNumber(), row.expected) << row.hostPath;
    EXPECT_FALSE(file.IsOpen()) << row.hostPath;
  }
  ::unsetenv("WINEPREFIX");
  EXPECT_EQ(Entries(scratch.Path()), (Names{"TEXT"}));
  EXPECT_EQ(Entries(scratch / "TEXT"), (Names{"MODEM.BBS"}));
}

// A disk that fills while the file is written: a child process under a
// small file-size limit, SIGXFSZ ignored so the write fails with EFBIG.
TEST_P(CreatedFilesTest, FullDiskEndsWith101AndKeepsTheOldFile) {
  WriteWholeFile(scratch / "MODEM.BBS", "old");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    FileHandle file;
    if (CreateReplacing("MODEM.BBS", &file).Failed()) ::_exit(1);
    int first = Write(file, std::string(60, 'x')).ErrorNumber();   // fits
    int second = Write(file, std::string(60, 'y')).ErrorNumber();  // stored in part
    AbandonAllCreated();
    ::_exit(first == 0 ? second : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 101);
  EXPECT_EQ(ReadWholeFile(scratch / "MODEM.BBS"), "old");
  EXPECT_EQ(Entries(scratch.Path()), (Names{"MODEM.BBS"}));
}

// Killed with no chance to clean up, the process leaves no temporary file:
// the new file never had a name.
TEST(UnnamedCreatedFiles, KilledProcessLeavesTheOldFileAndNothingElse) {
  ScratchDirectory scratch;
  scratch.Enter();
  if (!UnnamedFilesWork(scratch.Path())) GTEST_SKIP() << "the file system here has no O_TMPFILE";
  WriteWholeFile(scratch / "MODEM.BBS", "old");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FileHandle file;
    if (CreateReplacing("MODEM.BBS", &file).Failed()) ::_exit(1);
    Write(file, "half");
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(ReadWholeFile(scratch / "MODEM.BBS"), "old");
  EXPECT_EQ(Entries(scratch.Path()), (Names{"MODEM.BBS"}));
}

}  // namespace
}  // namespace vantor::platform
