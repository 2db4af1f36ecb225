// Host paths taken apart: where they start, their components after "." and
// "..", what they name, and the limits past which they are refused.
#include "base/host_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantor {
namespace {

// "START DIRECTORY|NAME", or "START DIRECTORY/" for a path that names a
// directory; START is ".", "/" or the drive; "!" ends a path holding a
// byte below 32, "<too long>" stands for a refused one.
std::string Parsed(std::string_view hostPath, PathSeparators separators = PathSeparators::kHost) {
  HostPathForm form;
  if (!ParseHostPath(hostPath, separators, &form)) return "<too long>";
  std::string shown;
  switch (form.start) {
    case HostPathStart::kCurrentDirectory:
      shown = ".";
      break;
    case HostPathStart::kSlash:
      shown = "/";
      break;
    case HostPathStart::kDrive:
      shown = std::string(1, form.drive) + ":";
      break;
  }
  shown += " ";
  shown += DirectoryPart(form);
  shown += form.namesDirectory ? "/" : "|" + std::string(EntryName(form));
  if (form.holdsControlByte) shown += "!";
  return shown;
}

TEST(HostPath, TakesAPathApartAsTheHostReadsIt) {
  struct Row {
    std::string hostPath;
    std::string expected;
  };
  const Row kRows[] = {
      {"Board\\LOGS\\Callers.Log", ". Board/LOGS|Callers.Log"},
      {"board/Logs\\callers.log", ". board/Logs|callers.log"},  // either separator
      {"Callers.Log", ". |Callers.Log"},
      {"board\\\\logs\\", ". board/logs/"},  // doubled and trailing separators
      {"Board\\.\\LOGS\\..\\TEXT", ". Board|TEXT"},
      {"Board\\.", ". Board/"},
      {"Board\\..", ". /"},  // the start itself
      {"..\\Other", ". ..|Other"},
      {"Board\\..\\..\\..\\Other", ". ../..|Other"},  // climbs above the start
      {"", ". |"},                                    // names nothing
      {"C:\\SF\\TEXT\\", "C: SF/TEXT/"},
      {"c:sf\\text", "c: sf|text"},  // from the drive's root
      {"C:", "C: |"},
      {"C:\\", "C: |"},
      {"C:\\..\\..\\SF", "C: |SF"},  // never above the root
      {"\\..\\srv\\board", "/ srv|board"},
      {"/srv/board/", "/ srv/board/"},
      {"1:\\SF", ". 1:|SF"},        // not a drive letter
      {"TEXT\\C:X", ". TEXT|C:X"},  // a drive only at the start
      // A byte below 32 names nothing; a ".." after the name that holds it
      // leaves it as written.
      {std::string("LOGS\\Callers.Log\0.BAK", 21), std::string(". LOGS|Callers.Log\0.BAK!", 24)},
      {"LOGS\\A\x05\\..\\B", ". LOGS/A\x05/..|B!"},
      {"Board\\" + std::string(kLongestHostName, 'x'), ". Board|" + std::string(255, 'x')},
      {"Board\\" + std::string(kLongestHostName + 1, 'x'), "<too long>"},
      {"Board\\" + std::string(kLongestHostName + 1, 'x') + "\\..\\X", "<too long>"},
  };
  for (const Row& row : kRows) EXPECT_EQ(Parsed(row.hostPath), row.expected) << row.hostPath;
}

// A POSIX path taken as it stands: "\" is part of a name, and no path has
// a drive.
TEST(HostPath, APosixPathAsItStandsSplitsAtSlashAlone) {
  EXPECT_EQ(Parsed("/srv/a\\b/MODEM.BBS", PathSeparators::kPosix), "/ srv/a\\b|MODEM.BBS");
  EXPECT_EQ(Parsed("C:\\SF", PathSeparators::kPosix), ". |C:\\SF");
}

TEST(HostPath, RefusesComponentsPastThePathLimit) {
  std::string longest;
  while (longest.size() + 9 <= kLongestHostPath) longest += "abcdefgh\\";
  longest.pop_back();
  HostPathForm form;
  EXPECT_TRUE(ParseHostPath(longest, PathSeparators::kHost, &form));
  EXPECT_EQ(form.components.Size(), longest.size());
  std::string tooLong = longest + "\\x";
  while (tooLong.size() <= kLongestHostPath) tooLong += "x";
  EXPECT_FALSE(ParseHostPath(tooLong, PathSeparators::kHost, &form));
  // ".." that climbs above the start counts as well.
  std::string climbs;
  while (climbs.size() <= kLongestHostPath) climbs += "..\\";
  EXPECT_FALSE(ParseHostPath(climbs, PathSeparators::kHost, &form));
}

TEST(PathComponents, PassesOverEmptyComponentsAndDots) {
  PathComponents components{"\\a\\\\.\\b/c.d\\", PathSeparators::kHost};
  std::vector<std::string> seen;
  for (std::string_view component; NextComponent(components, &component);) {
    seen.emplace_back(component);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c.d"}));
  PathComponents posix{"a\\b/./c", PathSeparators::kPosix};
  std::string_view first;
  ASSERT_TRUE(NextComponent(posix, &first));
  EXPECT_EQ(first, "a\\b");
  EXPECT_EQ(posix.rest, "./c");
}

}  // namespace
}  // namespace vantor
