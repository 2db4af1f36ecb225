// File offsets, inode numbers and times are 64 bits wide on every target,
// 32-bit ones included: with 32-bit ones readdir fails with EOVERFLOW on a
// large file system, and the letter-case lookup then finds nothing.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "scratch_directory.h"

namespace {

TEST(LargeFiles, OffsetsInodesAndTimesHave64Bits) {
  EXPECT_EQ(sizeof(off_t), 8u);
  EXPECT_EQ(sizeof(ino_t), 8u);
  EXPECT_EQ(sizeof(time_t), 8u);
  struct stat info;
  EXPECT_EQ(sizeof info.st_size, 8u);
  EXPECT_EQ(sizeof info.st_mtime, 8u);
}

TEST(LargeFiles, ReadsEveryEntryOfADirectory) {
  vantor::test::ScratchDirectory scratch;
  for (const char* name : {"CALLERS.LOG", "modem.bbs", "Temp1.CLR"}) {
    std::FILE* file = std::fopen((scratch / name).c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  DIR* directory = ::opendir(scratch.Path().c_str());
  ASSERT_NE(directory, nullptr);
  int entries = 0;
  errno = 0;
  while (::readdir(directory) != nullptr) ++entries;
  int error = errno;
  ::closedir(directory);
  EXPECT_EQ(error, 0) << "readdir: " << std::strerror(error);
  EXPECT_EQ(entries, 5);  // with "." and ".."
}

}  // namespace
