// Whole runs on boards whose VANTOR.CFG and callers log end their lines as
// DOS-era boards, Unix editors, printf and boards native to Linux write
// them: every line is read as a line whatever its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "board_world.h"

namespace vantor::test {
namespace {

// `lines`, the i-th followed by ends[i % ends.size()].
std::string Joined(const std::vector<std::string>& lines, const std::vector<std::string>& ends) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += lines[i] + ends[i % ends.size()];
  return text;
}

const std::vector<std::string> kConfigLines = {"N", "MODEM", "GENERAL", "MESSAGE", "DOORS"};
const std::vector<std::string> kLogLines = {"Caller on Node 3 at 2400 BPS", "Executed Door A",
                                            "Local Log On, Node 1", "Caller on Node 1 at 9600 BPS",
                                            "Caller on Node 2 at 2400 BPS"};

std::set<std::string> EntriesOf(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

TEST(LineEndsRun, EveryLineOfBothFilesIsReadWhateverItsEnd) {
  struct Case {
    const char* name;
    std::vector<std::string> ends;  // of the lines in turn
  };
  const Case kCases[] = {
      {"CR LF", {"\r\n"}},
      {"CR", {"\r"}},
      // printf 'N\nMODEM\nGENERAL\nMESSAGE\nDOORS\n' > VANTOR.CFG
      {"LF", {"\n"}},
      {"every end in turn, the last line without one", {"\n", "\r\n", "\r", "\r\n", ""}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BoardSetup setup;
    setup.config = Joined(kConfigLines, c.ends);
    setup.log = Joined(kLogLines, c.ends);
    Board board = MakeBoard("line-ends", setup);
    ChildResult result = RunVantor(RunOn(board));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("Scanning Line Number: 5\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("There Were 420 Calculations Made!"), std::string::npos);

    // The four names of lines 2 to 5, and no other file.
    EXPECT_EQ(EntriesOf(board.text),
              (std::set<std::string>{"MODEM.BBS", "MODEM.CLR", "GENERAL.BBS", "GENERAL.CLR",
                                     "MESSAGE.BBS", "MESSAGE.CLR", "DOORS.BBS", "DOORS.CLR"}));
    // Three calls; the local logon left out, as line 1's N asks.
    std::string modem = ReadWholeFile(board.text + "/MODEM.BBS");
    EXPECT_NE(modem.find("Total Calls:    3 "), std::string::npos) << modem;
    EXPECT_NE(modem.find("Local:    0 "), std::string::npos) << modem;
  }
}

}  // namespace
}  // namespace vantor::test
