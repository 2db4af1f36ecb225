// The manual page lists the words of every failure report by its address,
// as the program writes them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/failure_sites.h"
#include "scratch_directory.h"

namespace vantor::test {
namespace {

std::string Address(FailureSite site) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", site.segment, site.offset);
  return text;
}

TEST(FailureWords, TheManualPageGivesEverySitesWords) {
  std::string page = ReadWholeFile(VANTOR_SOURCE_DIR "/docs/vantor.1");
  ASSERT_FALSE(page.empty());
  for (const FailureSiteRow& row : kFailureSites) {
    std::string address = Address(row.site);
    SCOPED_TRACE(address);
    // A bulletin's sites stand once for all its kinds, by their offsets.
    bool bulletin = ((row.site.segment >= 0x3200 && row.site.segment <= 0x3500) ||
                     row.site.segment == 0x3700) &&
                    row.name != FailureSiteName::LockTextDirectory;
    std::string entry = bulletin ? "\t" + std::string(row.doing) + " (a bulletin, plain and colour)"
                                 : address + "\t" + std::string(row.doing);
    EXPECT_NE(page.find(entry), std::string::npos) << entry;
    if (bulletin) {
      std::string offset = address.substr(5);
      std::size_t line = page.rfind('\n', page.find(entry)) + 1;
      EXPECT_NE(page.substr(line, page.find(entry) - line).find(offset), std::string::npos)
          << "the offset " << offset << " stands on its line";
    }
  }
  // The words behind the reason in the step that renames the set stand
  // below the put-in-place row of the bulletins, each on a line of its own.
  std::size_t putInPlace = page.find("\tcannot put in place (a bulletin, plain and colour)");
  std::size_t tableEnd = page.find("\n.TE\n", putInPlace);
  for (std::string_view words : {kNoneOfThisRun, kOneOfThisRun, kSomeOfThisRun}) {
    std::string quoted = "\"" + std::string(words) + "\"";
    std::size_t at = page.find(quoted, putInPlace);
    EXPECT_LT(at, tableEnd) << quoted;
  }
}

}  // namespace
}  // namespace vantor::test
