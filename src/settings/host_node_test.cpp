// The node record's directory texts, and LoadHostNodeRecord over real
// directories through the test double.
#include "settings/host_node.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "base/colours.h"
#include "base/cp437_literal.h"
#include "platform_double.h"
#include "process_end.h"
#include "runtime/console.h"
#include "scratch_directory.h"

namespace vantor {
namespace {

using test::Double;
using test::ExitCodeOf;
using test::ResetProcess;
using test::ScratchDirectory;
using test::ScreenRow;

// A record with the two texts in place and every other byte its own offset,
// so a text that reads past its field shows where it read from.
HostNodeRecordBytes MakeRecord(int logLength, std::string_view log, int textLength,
                               std::string_view text) {
  HostNodeRecordBytes record;
  // The cast keeps the low eight bits, so the offsets start again at 0 after 255: byte 300 holds
  // 44.
  for (int i = 0; i < kHostNodeRecordSize; ++i) record.bytes[i] = static_cast<std::uint8_t>(i);
  record.bytes[kLogDirectoryOffset] = static_cast<std::uint8_t>(logLength);
  // Copies the text's own size, not logLength, so a case can give a length byte that disagrees
  // with the text. A log text over 28 characters would run into offset 47, which the next lines
  // overwrite.
  std::memcpy(record.bytes + kLogDirectoryOffset + 1, log.data(), log.size());
  record.bytes[kTextDirectoryOffset] = static_cast<std::uint8_t>(textLength);
  std::memcpy(record.bytes + kTextDirectoryOffset + 1, text.data(), text.size());
  return record;
}

// The bytes MakeRecord leaves at these offsets, wrapping after 255 in the same way.
std::string OffsetBytes(int from, int count) {
  std::string bytes;
  for (int i = from; i < from + count; ++i) bytes += static_cast<char>(i);
  return bytes;
}

// The two fields touch: the log text fills offsets 19 to 46, and 47 is the other text's length
// byte. A log length of 255 therefore reads 28 bytes up to 46, the zero at 47 and 226 bytes from
// 48, ending at 273.
TEST(HostNodeRecord, DirectoryTextsTakeTheirLengthBytesAtFaceValue) {
  const struct {
    const char* name;
    HostNodeRecordBytes record;
    std::string logDirectory, textDirectory;
  } cases[] = {
      {"both set", MakeRecord(5, "LOGS\\", 5, "TEXT\\"), "LOGS\\", "TEXT\\"},
      {"both empty", MakeRecord(0, "", 0, ""), "", ""},
      {"full log field", MakeRecord(28, std::string(28, 'L'), 1, "T"), std::string(28, 'L'), "T"},
      // 30 characters: the last two are the text directory's length byte and
      // its first character.
      {"log length 30", MakeRecord(30, std::string(28, 'L'), 3, "T:\\"),
       std::string(28, 'L') + "\x03T", "T:\\"},
      {"text length 255", MakeRecord(4, "C:\\L", 255, "C:\\TEXT\\"), "C:\\L",
       "C:\\TEXT\\" + OffsetBytes(48 + 8, 255 - 8)},
      {"log length 255", MakeRecord(255, "", 0, ""),
       OffsetBytes(19, 28) + std::string(1, '\0') + OffsetBytes(48, 226), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LengthPrefixedText(c.record, kLogDirectoryOffset).View(), c.logDirectory);
    EXPECT_EQ(LengthPrefixedText(c.record, kTextDirectoryOffset).View(), c.textDirectory);
  }
}

// The limit of 127 characters counts the drive prefix too, so "E:" leaves room for 125 more. "1:"
// does not begin with a letter, so it is a path as a whole, and "D:SF" gives both a drive and a
// path.
TEST(HostNodeRecord, SfPathGivesADriveAndOrAPath) {
  const struct {
    std::string value;
    char drive;
    std::string directory;
  } cases[] = {
      {"", 0, ""},
      {"C:", 'C', ""},
      {"q:", 'q', ""},
      {"D:\\SF", 'D', "D:\\SF"},
      {"D:SF", 'D', "D:SF"},
      {"..\\HOST", 0, "..\\HOST"},
      {"/srv/board", 0, "/srv/board"},
      {"1:", 0, "1:"},
      {":", 0, ":"},
      {"C", 0, "C"},
      {std::string(200, 'h'), 0, std::string(127, 'h')},
      {"E:" + std::string(200, 'h'), 'E', "E:" + std::string(125, 'h')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // change.directory is a view into c.value, which outlives it here; a temporary string would
    // leave it dangling.
    HostDirectoryChange change = PlanHostDirectoryChange(c.value);
    EXPECT_EQ(change.drive, c.drive);
    EXPECT_EQ(change.directory, c.directory);
  }
}

// A start directory with SFPATH unset and an empty drive table, so no drive
// letter is mapped.
class LoadHostNode : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stage's records, the screen and the sounds are process-wide, so without this a test
    // would see what the one before it left.
    ResetProcess();
    unsetenv("SFPATH");
    unsetenv("VANTOR_DRIVES");
    std::filesystem::create_directories(start_.Path() / "wine" / "dosdevices");
    // The prefix holds an empty dosdevices directory, so letters mapped in the tester's own Wine
    // prefix play no part.
    setenv("WINEPREFIX", (start_.Path() / "wine").c_str(), 1);
    SetUpConsole();
    ClearScreen();
    // Hidden beforehand, so that ExpectOwnMessageOnRow1 can tell that the end of the run shows it
    // again.
    HideCursor();
  }
  void TearDown() override {
    unsetenv("SFPATH");
    unsetenv("VANTOR_DRIVES");
    unsetenv("WINEPREFIX");
  }

  // 600 bytes: the first record and part of the next.
  static std::string NodeFile() {
    // Two runs of 256 offset bytes make the 512-byte record, and 88 bytes follow it. Inside this
    // fixture the name NodeFile means this helper and hides the stage's process-wide record of
    // that name.
    std::string bytes = OffsetBytes(0, 256) + OffsetBytes(0, 256) + std::string(88, 'x');
    bytes[kLogDirectoryOffset] = 5;
    bytes.replace(kLogDirectoryOffset + 1, 5, "LOGS\\");
    bytes[kTextDirectoryOffset] = 5;
    bytes.replace(kTextDirectoryOffset + 1, 5, "TEXT\\");
    return bytes;
  }

  // Empty when the stage returns normally, the exit code when it ends the run.
  std::optional<int> Load() { return ExitCodeOf(LoadHostNodeRecord); }

  ScratchDirectory start_{"host-node", ScratchDirectory::kEnter};
};

TEST_F(LoadHostNode, ReadsTheFirstRecordAndComesBackToTheStartDirectory) {
  const struct {
    const char* sfPath;  // nullptr: not set
    std::string nodeFileAt;
  } cases[] = {{nullptr, "SFNODE.DAT"},
               {"", "SFNODE.DAT"},
               {"host", "host/SFNODE.DAT"},
               {"host\\node", "host/node/SFNODE.DAT"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nodeFileAt);
    // Cleared so that a record left by the case before cannot make this one pass.
    HostNodeRecord = HostNodeRecordBytes{};
    // The unset case has to stay first: SFPATH is not unset between cases, so in a later row
    // nullptr would mean the value before it.
    if (c.sfPath != nullptr) setenv("SFPATH", c.sfPath, 1);
    start_.Write(c.nodeFileAt, NodeFile());
    EXPECT_EQ(Load(), std::nullopt);
    EXPECT_EQ(std::memcmp(HostNodeRecord.bytes, NodeFile().data(), kHostNodeRecordSize), 0);
    EXPECT_EQ(LogDirectory(), "LOGS\\");
    EXPECT_EQ(TextDirectory(), "TEXT\\");
    EXPECT_EQ(std::filesystem::current_path(), start_.Path());
    // Otherwise a stage that ignored SFPATH could read the file of an earlier case and still pass.
    std::filesystem::remove(start_.Path() / c.nodeFileAt);
  }
}

TEST_F(LoadHostNode, SfPathOnAnotherDriveIsLeftForTheStartDirectoryAgain) {
  std::filesystem::create_directory_symlink(start_.Path() / "drive-d",
                                            start_.Path() / "wine" / "dosdevices" / "d:");
  start_.Write("drive-d/SF/SFNODE.DAT", NodeFile());
  // This copy serves the bare "D:", which changes drive but names no directory to go to.
  start_.Write("drive-d/SFNODE.DAT", NodeFile());
  if (platform::ChangeToDrive('D').Failed()) GTEST_SKIP() << "this platform build maps no drives";
  // The probe above really changes directory when it succeeds, and the stage would take that place
  // for its start directory.
  std::filesystem::current_path(start_.Path());
  for (const char* sfPath : {"D:\\SF", "d:\\SF\\", "D:"}) {
    SCOPED_TRACE(sfPath);
    HostNodeRecord = HostNodeRecordBytes{};
    setenv("SFPATH", sfPath, 1);
    EXPECT_EQ(Load(), std::nullopt);
    EXPECT_EQ(TextDirectory(), "TEXT\\");
    EXPECT_EQ(std::filesystem::current_path(), start_.Path());
  }
}

// Nothing to come back to when SFPATH is empty, whatever the start
// directory is called.
TEST_F(LoadHostNode, StaysInAStartDirectoryWithABackslashInItsName) {
  // On a POSIX file system the backslash is an ordinary character, so this is one directory; a
  // return that read its name as a DOS path would look for b inside a.
  std::filesystem::create_directory(start_.Path() / "a\\b");
  std::filesystem::current_path(start_.Path() / "a\\b");
  start_.Write("a\\b/SFNODE.DAT", NodeFile());
  EXPECT_EQ(Load(), std::nullopt);
  EXPECT_EQ(TextDirectory(), "TEXT\\");
  EXPECT_EQ(std::filesystem::current_path(), start_.Path() / "a\\b");
  std::filesystem::current_path(start_.Path());
}

// The file is only read, so the host may keep it read-only.
TEST_F(LoadHostNode, ReadsAReadOnlyNodeFile) {
  start_.Write("SFNODE.DAT", NodeFile());
  // An open for writing would fail on this mode, except for root, whom the mode bits do not stop.
  chmod("SFNODE.DAT", 0444);
  EXPECT_EQ(Load(), std::nullopt);
  EXPECT_EQ(TextDirectory(), "TEXT\\");
}

// The stage's own message: `text` alone on row 1 in light magenta, the
// error tone, light grey after it and the cursor shown again.
void ExpectOwnMessageOnRow1(const std::string& text) {
  EXPECT_EQ(ScreenRow(1), text);
  EXPECT_EQ(ScreenRow(2), "");
  // The message begins with a blank, so column 2 is its first visible character.
  EXPECT_EQ(Screen.At(2, 1).attribute.foreground, kLightMagenta);
  EXPECT_EQ(Screen.attribute.foreground, kLightGrey);
  EXPECT_TRUE(Screen.cursorVisible);
  // ASSERT because the lines below index the list; on failure it leaves only this helper, and the
  // calling test goes on.
  ASSERT_EQ(Double.sounds.size(), 3u);
  EXPECT_EQ(Double.sounds[0].value, 900);
  EXPECT_EQ(Double.sounds[1].value, 350);
}

TEST_F(LoadHostNode, MissingNodeFileIsReportedOnRow1WithExitCode1) {
  EXPECT_EQ(Load(), 1);
  ExpectOwnMessageOnRow1(std::string(" ■ Sorry... SFNODE.DAT Was Not Found"_cp437));
}

// Before the node file or SFPATH is looked at, whatever SFPATH names.
TEST_F(LoadHostNode, MalformedDriveMapIsReportedOnRow1WithExitCode1) {
  start_.Write("SFNODE.DAT", NodeFile());
  setenv("VANTOR_DRIVES", "C=relative\\drive", 1);
  // A directory that does not exist: if SFPATH were used first, the run would end with code 3
  // instead of 1.
  setenv("SFPATH", "missing", 1);
  EXPECT_EQ(Load(), 1);
  ExpectOwnMessageOnRow1(std::string(" ■ Sorry... VANTOR_DRIVES Is Not Valid"_cp437));
  // The file on disk has 5 at this offset, so the 0 left by ResetProcess shows that no record was
  // stored.
  EXPECT_EQ(HostNodeRecord.bytes[kTextDirectoryOffset], 0);  // not read
  EXPECT_EQ(std::filesystem::current_path(), start_.Path());
}

// The number in the message is also the exit code, and the address tells the failing step. "Q:\SF"
// stops at the drive, before its directory is tried. A file of 511 bytes is one short of a record
// and fails just as an empty one does.
TEST_F(LoadHostNode, FailuresEndTheRunWithTheirErrorNumbers) {
  const struct {
    const char* sfPath;
    std::string nodeFile;
    int exitCode;
    const char* row1;
  } cases[] = {
      {"missing", "", 3, "Runtime error 003 at 1300:0030."},
      {"missing\\deeper", "", 3, "Runtime error 003 at 1300:0030."},
      {"Q:", "", 15, "Runtime error 015 at 1300:0020."},
      {"Q:\\SF", "", 15, "Runtime error 015 at 1300:0020."},
      {"", std::string(511, 'x'), 100, "Runtime error 100 at 1300:0050."},
      {"", "", 100, "Runtime error 100 at 1300:0050."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row1);
    // SetUp runs once for the whole test, but each case ends a run, so the state and the screen
    // are renewed here.
    ResetProcess();
    SetUpConsole();
    ClearScreen();
    setenv("SFPATH", c.sfPath, 1);
    // The other cases fail before the node file is opened, so they need none.
    if (*c.sfPath == '\0') start_.Write("SFNODE.DAT", c.nodeFile);
    EXPECT_EQ(Load(), c.exitCode);
    EXPECT_EQ(ScreenRow(1), c.row1);
    // The stage goes back to its start directory in its last step, which a failing run does not
    // reach.
    std::filesystem::current_path(start_.Path());
  }
}

}  // namespace
}  // namespace vantor
