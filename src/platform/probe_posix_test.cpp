// What a create would meet, found without creating: each probe against the
// create itself on the same entry, and the lock tried without waiting.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/created_files_posix.h"
#include "platform/platform.h"
#include "scratch_directory.h"

namespace vantor::platform {
namespace {

using test::Entries;
using test::ScratchDirectory;

TEST(ProbeEntry, AgreesWithTheCreateAndChangesNothing) {
  const struct {
    const char* what;
    std::function<void(const ScratchDirectory&)> arrange;
    const char* hostPath;
    const char* entry;  // the path's end, after the letter-case match
    EntryKind kind;
    int error;
  } cases[] = {
      {"a new file", [](const ScratchDirectory&) {}, "TEXT\\MODEM.BBS", "TEXT/MODEM.BBS",
       EntryKind::kMissing, 0},
      {"an earlier file under another letter case",
       [](const ScratchDirectory& s) { s.Write("TEXT/modem.bbs", "12345"); }, "text\\MODEM.BBS",
       "TEXT/modem.bbs", EntryKind::kRegularFile, 0},
      {"a missing text directory", [](const ScratchDirectory&) {}, "NOTEXT\\MODEM.BBS",
       "NOTEXT/MODEM.BBS", EntryKind::kMissing, 3},
      {"a directory in the bulletin's place",
       [](const ScratchDirectory& s) { std::filesystem::create_directories(s / "TEXT/MODEM.BBS"); },
       "TEXT\\MODEM.BBS", "TEXT/MODEM.BBS", EntryKind::kDirectory, 5},
      {"a link of the run's own user to a file",
       [](const ScratchDirectory& s) {
         s.Write("elsewhere/M.BBS", "123");
         ASSERT_EQ(::symlink((s / "elsewhere/M.BBS").c_str(), (s / "TEXT/MODEM.BBS").c_str()), 0);
       },
       "TEXT\\MODEM.BBS", "TEXT/MODEM.BBS", EntryKind::kRegularFile, 0},
      {"an unmapped drive", [](const ScratchDirectory&) {}, "Q:\\TEXT\\MODEM.BBS", "",
       EntryKind::kMissing, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory scratch;
    std::filesystem::create_directories(scratch / "TEXT");
    c.arrange(scratch);
    scratch.Enter();
    auto before = Entries(scratch.Path());
    EntryProbe probe;
    OperationResult probed = ProbeEntry(c.hostPath, &probe);
    EXPECT_EQ(probed.ErrorNumber(), c.error);
    EXPECT_EQ(Entries(scratch.Path()), before) << "nothing made";
    if (*c.entry != '\0') {
      EXPECT_EQ(probed.path.View(), scratch / c.entry);
      EXPECT_EQ(probe.kind, c.kind);
    }
    if (probe.kind == EntryKind::kRegularFile) {
      struct stat info {};
      ASSERT_EQ(::stat(std::string(probed.path.View()).c_str(), &info), 0);
      EXPECT_EQ(probe.size, info.st_size);
    }
    FileHandle file;
    EXPECT_EQ(CreateReplacing(c.hostPath, &file).ErrorNumber(), c.error) << "what the create meets";
    if (file.IsOpen()) AbandonCreated(file);
  }
}

// A POSIX path is split at "/" alone, has no drive, and each of its names
// is taken exactly as written: a create puts the file where the probe and
// the identity say, and nowhere else.
TEST(PosixPaths, AreTakenAsTheyStandByTheCreateTheProbeAndTheIdentity) {
  const struct {
    const char* what;
    const char* path;
    const char* entry;  // after the start directory; empty for a refusal
    int error;
  } cases[] = {
      {"a backslash is part of a name", "web\\page.html", "web\\page.html", 0},
      {"a drive letter is part of a name", "C:page.html", "C:page.html", 0},
      {"a directory is not matched in another letter case", "WEB/page.html", "", 3},
      {"nor is a file", "web/PAGE.HTML", "web/PAGE.HTML", 0},
      {"dot-dot takes the name before it away", "web/../page.html", "page.html", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory scratch;
    scratch.Write("web/page.html", "the earlier page");
    scratch.Enter();
    EntryProbe probe;
    OperationResult probed = ProbeEntry(c.path, &probe, PathForm::kPosix);
    EXPECT_EQ(probed.ErrorNumber(), c.error);
    EntryIdentity identity;
    OperationResult identified = IdentifyEntry(c.path, PathForm::kPosix, &identity);
    EXPECT_EQ(identified.ErrorNumber(), c.error);
    FileHandle file;
    OperationResult created = CreateReplacing(c.path, &file, false, PathForm::kPosix);
    ASSERT_EQ(created.ErrorNumber(), c.error);
    if (c.error != 0) continue;
    EXPECT_EQ(probed.path.View(), scratch / c.entry);
    EXPECT_EQ(identified.path.View(), scratch / c.entry);
    EXPECT_FALSE(identity.exists);
    ASSERT_EQ(WriteBytes(file, "new", 3).ErrorNumber(), 0);
    ASSERT_EQ(CommitCreated(file).ErrorNumber(), 0);
    EXPECT_EQ(test::ReadWholeFile(scratch / c.entry), "new");
    EXPECT_EQ(test::ReadWholeFile(scratch / "web/page.html"), "the earlier page");
  }
}

// Two paths that lead to one file, by the letter-case match of a host path,
// a link of the run's own user or a hard link, give its identity; the
// directory and the name a new file would get are given where there is no
// file yet.
TEST(IdentifyEntry, GivesTheFileAPathLeadsToAndTheNameAfterTheLetterCaseMatch) {
  ScratchDirectory scratch("identify-entry", ScratchDirectory::kEnter);
  scratch.Write("TEXT/MODEM.BBS", "a bulletin");
  ASSERT_EQ(::symlink("TEXT/MODEM.BBS", (scratch / "own-link").c_str()), 0);
  ASSERT_EQ(::link((scratch / "TEXT/MODEM.BBS").c_str(), (scratch / "hard-link").c_str()), 0);
  struct stat file {};
  struct stat text {};
  ASSERT_EQ(::stat((scratch / "TEXT/MODEM.BBS").c_str(), &file), 0);
  ASSERT_EQ(::stat((scratch / "TEXT").c_str(), &text), 0);
  const struct {
    const char* path;
    PathForm form;
    const char* name;
    bool exists;
  } cases[] = {
      {"text\\modem.bbs", PathForm::kHost, "MODEM.BBS", true},
      {"own-link", PathForm::kPosix, "MODEM.BBS", true},
      {"hard-link", PathForm::kPosix, "hard-link", true},
      {"TEXT/modem.bbs", PathForm::kPosix, "modem.bbs", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EntryIdentity identity;
    ASSERT_EQ(IdentifyEntry(c.path, c.form, &identity).ErrorNumber(), 0);
    EXPECT_EQ(identity.name.View(), c.name);
    EXPECT_EQ(identity.exists, c.exists);
    if (c.exists) {
      EXPECT_EQ(identity.device, file.st_dev);
      EXPECT_EQ(identity.inode, file.st_ino);
    }
    if (std::string_view(c.name) != "hard-link") {
      EXPECT_EQ(identity.directoryDevice, text.st_dev);
      EXPECT_EQ(identity.directoryInode, text.st_ino);
    }
  }
  EntryIdentity missing;
  EXPECT_EQ(IdentifyEntry("NOTEXT/MODEM.BBS", PathForm::kPosix, &missing).ErrorNumber(), 3);
}

TEST(ProbeDirectoryLock, TellsAHeldLockWithoutWaitingAndHoldsNone) {
  ScratchDirectory scratch("probe-lock", ScratchDirectory::kEnter);
  std::filesystem::create_directories(scratch / "TEXT");
  bool held = true;
  ASSERT_EQ(ProbeDirectoryLock("TEXT\\MODEM.BBS", &held).ErrorNumber(), 0);
  EXPECT_FALSE(held);
  // Let go at once: another descriptor takes the lock without waiting.
  int other = ::open((scratch / "TEXT").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  ASSERT_EQ(ProbeDirectoryLock("TEXT\\MODEM.BBS", &held).ErrorNumber(), 0);
  EXPECT_TRUE(held);
  ::close(other);
  EXPECT_EQ(ProbeDirectoryLock("NOTEXT\\MODEM.BBS", &held).ErrorNumber(), 3);
}

// The figures of the file system the entry's directory is on, as statvfs
// gives them; others on the machine may write meanwhile, so the free space
// is compared within a margin.
TEST(ProbeFreeSpace, GivesTheFreeSpaceAndBlockOfTheDirectorysFileSystem) {
  ScratchDirectory scratch("probe-space", ScratchDirectory::kEnter);
  std::filesystem::create_directories(scratch / "TEXT");
  FreeSpace space;
  ASSERT_EQ(ProbeFreeSpace("TEXT\\MODEM.BBS", &space).ErrorNumber(), 0);
  struct statvfs info {};
  ASSERT_EQ(::statvfs((scratch / "TEXT").c_str(), &info), 0);
  EXPECT_EQ(space.blockSize, static_cast<std::int64_t>(info.f_frsize));
  std::int64_t expected = static_cast<std::int64_t>(info.f_bavail * info.f_frsize);
  EXPECT_LE(std::abs(space.bytesFree - expected), std::int64_t{1} << 26);
  EXPECT_EQ(ProbeFreeSpace("NOTEXT\\MODEM.BBS", &space).ErrorNumber(), 3);
}

}  // namespace
}  // namespace vantor::platform
