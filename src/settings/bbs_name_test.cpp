// The board's name from VANTOR_BBS_NAME: which values give which name, and
// a value that is not valid ending the node-record stage before it reads.
#include "settings/bbs_name.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/colours.h"
#include "base/cp437_literal.h"
#include "platform_double.h"
#include "process_end.h"
#include "runtime/console.h"
#include "scratch_directory.h"
#include "settings/host_node.h"

namespace vantor {
namespace {

using test::Double;
using test::ExitCodeOf;
using test::ResetProcess;
using test::ScratchDirectory;
using test::ScreenRow;

// Each value goes through both ParseBbsName and BbsNameFault, so the table also holds the two to
// the same verdict.
TEST(BbsName, ThirtyCharactersThatCp437ShowsAsTheyAreGiven) {
  const std::string kThirty(30, 'N');
  std::string thirtyAccented;
  // Each of these characters takes two bytes in UTF-8, so the value is 60 bytes long and still
  // valid: the limit counts characters, not bytes of input.
  for (int i = 0; i < 30; ++i) thirtyAccented += "\u00E9";
  // Of a value that is not valid: why, by its first character that fails.
  const struct {
    std::string value;
    std::optional<std::string> name;  // nullopt: not valid
    std::string fault;
  } cases[] = {
      {"", "", ""},
      {"Caf\u00E9 Ol\u00E9 BBS", "Caf\x82 Ol\x82 BBS", ""},
      {"  The Board  ", "  The Board  ", ""},
      {kThirty, kThirty, ""},
      {thirtyAccented, std::string(30, '\x82'), ""},
      {kThirty + "N", std::nullopt, "it has 31 characters, at most 30"},
      {thirtyAccented + "\u00E9\u00F8\xFF", std::nullopt, "it has 33 characters, at most 30"},
      {"Bj\u00F8rn", std::nullopt, "character 3 '\u00F8' is not in code page 437"},
      {"Cafe\u0301", std::nullopt, "character 5 '\u0301' is not in code page 437"},  // decomposed
      {"Board \u20AC", std::nullopt, "character 7 '\u20AC' is not in code page 437"},
      {"Caf\u00E9\xC3", std::nullopt, "byte 6 (\\xC3) is not UTF-8"},
      {"Caf\xE9", std::nullopt, "byte 4 (\\xE9) is not UTF-8"},  // Latin-1
      {"A\u263A Board", std::nullopt, "character 2 '\u263A' stands for a control code"},
      {"Board\r\n", std::nullopt, "character 6 '\\x0D' stands for a control code"},
      {"\x1B[2J", std::nullopt, "character 1 '\\x1B' stands for a control code"},
      {"A\u009B"
       "31m",
       std::nullopt, "character 2 '\\u{009B}' is not in code page 437"},
      {"\u202E"
       "DRAOB",
       std::nullopt, "character 1 '\\u{202E}' is not in code page 437"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    BbsNameText name;
    // The name starts out filled, so a valid empty value passes only if ParseBbsName really
    // overwrites it with nothing.
    name.Assign("earlier");
    bool valid = ParseBbsName(c.value, &name);
    EXPECT_EQ(valid, c.name.has_value());
    if (c.name) {
      EXPECT_EQ(std::string(name.View()), *c.name);
    }
    // Checked for valid values too, whose fault must be empty.
    EXPECT_EQ(BbsNameFault(c.value).View(), c.fault);
  }
}

// Gives each test a directory with a readable node file and no drive or name settings, so that an
// end of the stage comes from what the test itself sets.
class LoadBbsNameStage : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcess();
    unsetenv("SFPATH");
    unsetenv("VANTOR_DRIVES");
    unsetenv("VANTOR_BBS_NAME");
    // A Wine prefix of the test's own, with no drives in it, keeps the drives of the user's real
    // prefix out of the result.
    std::filesystem::create_directories(start_.Path() / "wine" / "dosdevices");
    setenv("WINEPREFIX", (start_.Path() / "wine").c_str(), 1);
    std::string record(512, '\0');
    // The text directory is stored as a length byte followed by its characters: 5, then the five
    // bytes of "TEXT\".
    record[kTextDirectoryOffset] = 5;
    record.replace(kTextDirectoryOffset + 1, 5, "TEXT\\");
    start_.Write("SFNODE.DAT", record);
    SetUpConsole();
    ClearScreen();
    // The cursor starts hidden, so a test that finds it visible after an end knows that the end
    // restored it.
    HideCursor();
  }
  // The environment outlives the fixture, and these variables would otherwise reach later tests in
  // the same process.
  void TearDown() override {
    unsetenv("VANTOR_DRIVES");
    unsetenv("VANTOR_BBS_NAME");
    unsetenv("WINEPREFIX");
  }

  ScratchDirectory start_{"bbs-name", ScratchDirectory::kEnter};
};

// The first two cases show that an unset variable and an empty one both mean no name, and neither
// stops the stage.
TEST_F(LoadBbsNameStage, ValidNameIsKeptAndTheRecordRead) {
  const struct {
    const char* value;  // nullptr: not set
    std::string name;
  } cases[] = {{nullptr, ""}, {"", ""}, {"Caf\u00E9 Ol\u00E9 BBS", "Caf\x82 Ol\x82 BBS"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
    // The records are process-wide, so without this a name or node record from the case before
    // could satisfy the checks.
    ResetProcess();
    if (c.value == nullptr) {
      unsetenv("VANTOR_BBS_NAME");
    } else {
      setenv("VANTOR_BBS_NAME", c.value, 1);
    }
    // Has to follow both the reset, which clears BbsNameGiven, and the setenv: LoadBbsName looks
    // at that copy and not at the environment.
    TakeBbsNameGiven();
    EXPECT_EQ(ExitCodeOf(LoadHostNodeRecord), std::nullopt);
    EXPECT_EQ(std::string(BbsName.View()), c.name);
    EXPECT_EQ(TextDirectory(), "TEXT\\");
  }
}

// Right after the drive map is checked, before SFPATH or the node file is
// looked at.
TEST_F(LoadBbsNameStage, NameNotValidIsReportedOnRow1WithExitCode1) {
  setenv("VANTOR_BBS_NAME", "Cafe\u0301", 1);
  // An SFPATH that names no directory here: the name's message on row 1 then shows that the name
  // is checked before the path is used.
  setenv("SFPATH", "missing", 1);
  TakeBbsNameGiven();
  EXPECT_EQ(ExitCodeOf(LoadHostNodeRecord), 1);
  EXPECT_EQ(ScreenRow(1), std::string(" ■ Sorry... VANTOR_BBS_NAME Is Not Valid"_cp437));
  EXPECT_EQ(ScreenRow(2), "");
  EXPECT_EQ(Double.errorLines, std::vector<std::string>{"vantor: VANTOR_BBS_NAME is not valid: "
                                                        "character 5 '\u0301' is not in code "
                                                        "page 437"});
  EXPECT_EQ(Screen.At(2, 1).attribute.foreground, kLightMagenta);
  // The message is light magenta, but the attribute left for later output is light grey, as
  // ShowBbsNameNotValid asks with ColourAtEnd::kLightGrey.
  EXPECT_EQ(Screen.attribute.foreground, kLightGrey);
  EXPECT_TRUE(Screen.cursorVisible);
  ASSERT_EQ(Double.sounds.size(), 3u);
  EXPECT_EQ(Double.sounds[0].value, 900);
  EXPECT_EQ(Double.sounds[1].value, 350);
  // The run ended inside LoadBbsName before its assignment, so the refused name is not kept even
  // in part.
  EXPECT_TRUE(BbsName.Empty());
  // The file holds 5 at this offset, so a 0 proves that the record was still untouched.
  EXPECT_EQ(HostNodeRecord.bytes[kTextDirectoryOffset], 0);  // not read
  EXPECT_EQ(std::filesystem::current_path(), start_.Path());

  // A malformed drive map is told first.
  ResetProcess();
  SetUpConsole();
  // Wipes the first message, so row 1 can only show what the second end draws.
  ClearScreen();
  setenv("VANTOR_DRIVES", "C=relative\\drive", 1);
  EXPECT_EQ(ExitCodeOf(LoadHostNodeRecord), 1);
  EXPECT_EQ(ScreenRow(1), std::string(" ■ Sorry... VANTOR_DRIVES Is Not Valid"_cp437));
}

}  // namespace
}  // namespace vantor
