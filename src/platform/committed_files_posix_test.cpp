// The committed files of this process, by what names them and by what they
// are: the read-back opens exactly the file the commit put in place.
#include "platform/committed_files_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/created_files_posix.h"
#include "platform/platform.h"
#include "scratch_directory.h"
#include "unnamed_files_refused.h"

namespace vantor::platform {
namespace {

using test::MakeDirectories;
using test::ScratchDirectory;
using test::WriteWholeFile;

int OpenDirectory(const std::string& path) {
  return ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

OperationResult Write(const FileHandle& file, std::string_view bytes) {
  return WriteBytes(file, bytes.data(), bytes.size());
}

// A file is its directory (whatever the path to it), its name there, and
// its device, inode, size and modification time: a file system may give a
// new file the inode of one just removed.
TEST(CommittedFiles, AFileIsKnownByItsDirectoryItsNameAndItsIdentity) {
  ScratchDirectory scratch;
  MakeDirectories(scratch / "TEXT");
  MakeDirectories(scratch / "OTHER");
  WriteWholeFile(scratch / "TEXT/Registry.BBS", "committed");
  int text = OpenDirectory(scratch / "TEXT");
  int other = OpenDirectory(scratch / "OTHER");
  ASSERT_GE(text, 0);
  ASSERT_GE(other, 0);
  struct stat identity {};
  ASSERT_EQ(::stat((scratch / "TEXT/Registry.BBS").c_str(), &identity), 0);
  RecordCommitted(text, "Registry.BBS", identity);
  const struct {
    const char* what;
    int directory;
    const char* name;
    void (*change)(struct stat&);
    bool known;
  } kCases[] = {
      {"the file", text, "Registry.BBS", [](struct stat&) {}, true},
      {"another name", text, "Unknown.BBS", [](struct stat&) {}, false},
      {"the name in another directory", other, "Registry.BBS", [](struct stat&) {}, false},
      {"another device", text, "Registry.BBS", [](struct stat& s) { s.st_dev += 1; }, false},
      {"another inode", text, "Registry.BBS", [](struct stat& s) { s.st_ino += 1; }, false},
      {"another size", text, "Registry.BBS", [](struct stat& s) { s.st_size += 1; }, false},
      {"another second", text, "Registry.BBS", [](struct stat& s) { s.st_mtim.tv_sec += 1; },
       false},
      {"another nanosecond", text, "Registry.BBS", [](struct stat& s) { s.st_mtim.tv_nsec ^= 1; },
       false},
  };
  for (const auto& c : kCases) {
    struct stat seen = identity;
    c.change(seen);
    EXPECT_EQ(IsCommitted(c.directory, c.name, seen), c.known) << c.what;
  }
  // Another handle of the same directory, renamed since, names the same file.
  ASSERT_EQ(std::rename((scratch / "TEXT").c_str(), (scratch / "MOVED").c_str()), 0);
  int moved = OpenDirectory(scratch / "MOVED");
  EXPECT_TRUE(IsCommitted(moved, "Registry.BBS", identity));
  // A new commit under the same name: only the latest file is known.
  struct stat latest = identity;
  latest.st_size += 10;
  RecordCommitted(moved, "Registry.BBS", latest);
  EXPECT_FALSE(IsCommitted(text, "Registry.BBS", identity));
  EXPECT_TRUE(IsCommitted(text, "Registry.BBS", latest));
  for (int handle : {text, other, moved}) ::close(handle);
}

// Either way of keeping a new file until its commit (without a name, or
// under a hidden one) records the file the commit put in place.
TEST(CommittedFiles, ReadBackRefusesAnythingPutInPlaceOfTheCommittedFile) {
  ScratchDirectory scratch;
  scratch.Enter();
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "without a name" : "under a hidden name");
    test::RefuseUnnamedFiles(!unnamed);
    WriteWholeFile(scratch / "secret", "not for the bulletin");
    const struct {
      const char* what;
      void (*swap)(const std::string& committed, const std::string& secret);
      int expected;
    } kCases[] = {
        {"the file itself", [](const std::string&, const std::string&) {}, 0},
        {"a link",
         [](const std::string& committed, const std::string& secret) {
           ::unlink(committed.c_str());
           if (::symlink(secret.c_str(), committed.c_str()) != 0) std::abort();
         },
         5},
        {"another file",
         [](const std::string& committed, const std::string&) {
           ::unlink(committed.c_str());
           WriteWholeFile(committed, "another");
         },
         5},
        {"a FIFO",
         [](const std::string& committed, const std::string&) {
           ::unlink(committed.c_str());
           if (::mkfifo(committed.c_str(), 0600) != 0) std::abort();
         },
         5},
        {"nothing",
         [](const std::string& committed, const std::string&) { ::unlink(committed.c_str()); }, 2},
    };
    for (const auto& c : kCases) {
      SCOPED_TRACE(c.what);
      FileHandle file;
      ASSERT_EQ(CreateReplacing("Temp2.BBS", &file).ErrorNumber(), 0);
      ASSERT_EQ(Write(file, "committed").ErrorNumber(), 0);
      ASSERT_EQ(CommitCreated(file).ErrorNumber(), 0);
      c.swap(scratch / "Temp2.BBS", scratch / "secret");
      FileHandle read;
      EXPECT_EQ(OpenCommittedForReading("Temp2.BBS", &read).ErrorNumber(), c.expected);
      if (c.expected == 0) {
        char bytes[16];
        std::size_t got = 0;
        EXPECT_EQ(ReadBytes(read, bytes, sizeof bytes, &got).ErrorNumber(), 0);
        EXPECT_EQ(std::string(bytes, got), "committed");
        EXPECT_EQ(CloseReading(read).ErrorNumber(), 0);
      } else {
        EXPECT_FALSE(read.IsOpen());
      }
      ::unlink((scratch / "Temp2.BBS").c_str());
    }
    // A file this process never committed.
    WriteWholeFile(scratch / "Temp3.BBS", "by hand");
    FileHandle read;
    EXPECT_EQ(OpenCommittedForReading("Temp3.BBS", &read).ErrorNumber(), 5);
  }
  test::RefuseUnnamedFiles(false);
}

}  // namespace
}  // namespace vantor::platform
