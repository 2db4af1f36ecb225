// Whole runs of the program, as an operator's shell or cron starts it.
#include <gtest/gtest.h>

#include "child_process.h"

namespace vantor::test {
namespace {

TEST(Run, WithoutCallersLogReportsError2AtRow7) {
  std::string directory = MakeScratchDirectory("no-log");
  WriteWholeFile(directory + "/VANTOR.CFG", "\r\nNONE\r\nNONE\r\nNONE\r\nNONE\r\n");
  WriteWholeFile(directory + "/SFNODE.DAT", std::string(512, '\0'));
  ChildRun run;
  run.directory = directory;
  run.environment = {{"PATH", "/usr/bin:/bin"}};
  ChildResult result = RunVantor(run);
  EXPECT_EQ(result.exitCode, 2);
  std::vector<std::string> rows = DumpRows(result.output);
  ASSERT_GE(rows.size(), 7u);
  EXPECT_EQ(rows[6].substr(0, 21), "Runtime error 002 at ");
}

}  // namespace
}  // namespace vantor::test
