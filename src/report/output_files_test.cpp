/*
 * Checks with a table of directory entry pairs when SameFile takes two output entries for one
 * file, asking about each pair in both orders. The entry helper keeps the device at 1 throughout,
 * so rows differ only in directory, name and inode.
 */
#include "report/output_files.h"

#include <gtest/gtest.h>

namespace vantor::test {
namespace {

TEST(OutputFiles, OneFileIsTheSameFileOrTheSameNameInOneDirectory) {
  auto entry = [](std::uint64_t directory, const char* name, std::uint64_t inode) {
    platform::EntryIdentity identity;
    identity.directoryDevice = 1;
    identity.directoryInode = directory;
    identity.name.Assign(name);
    // An inode of 0 describes a name with no file behind it yet; its directory and name are still
    // set and are all there is to compare.
    identity.exists = inode != 0;
    identity.device = 1;
    identity.inode = inode;
    return identity;
  };
  const struct {
    const char* what;
    platform::EntryIdentity a;
    platform::EntryIdentity b;
    bool same;
  } cases[] = {
      {"one new name", entry(10, "page.html", 0), entry(10, "page.html", 0), true},
      {"one new name in two letter cases", entry(10, "MODEM.CLR", 0), entry(10, "modem.clr", 0),
       true},
      {"a new name beside a file of it in another case", entry(10, "a.prom", 0),
       entry(10, "A.PROM", 7), true},
      {"two files in two letter cases", entry(10, "a.prom", 6), entry(10, "A.PROM", 7), false},
      {"a hard link in another directory", entry(10, "page.html", 7), entry(11, "other", 7), true},
      {"one name in two directories", entry(10, "page.html", 0), entry(11, "page.html", 0), false},
      {"two names in one directory", entry(10, "page.html", 0), entry(10, "page.htm", 0), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SameFile(c.a, c.b), c.same);
    // The answer must not depend on which side holds the existing file, as in the row of a.prom
    // without a file and A.PROM with inode 7.
    EXPECT_EQ(SameFile(c.b, c.a), c.same);
  }
}

}  // namespace
}  // namespace vantor::test
