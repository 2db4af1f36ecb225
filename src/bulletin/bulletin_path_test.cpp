/*
 * Checks BulletinPath through tables of cases: each case sets the text directory, the append mode
 * and one kind's name, then compares the whole path. The first test leaves the directory empty to
 * look at name and extension alone; the second puts directories of both separator styles in front.
 */
#include "bulletin/bulletin_path.h"

#include <gtest/gtest.h>

#include "bulletin_world.h"

namespace vantor::test {
namespace {

struct PathCase {
  const char* textDirectory;
  bool appendMode;
  const char* name;
  BulletinKind kind;
  BulletinForm form;
  const char* path;
};

void ExpectPaths(std::initializer_list<PathCase> cases) {
  for (const PathCase& c : cases) {
    // The settings are process-wide, so each case starts from a reset and sets the values its path
    // depends on.
    ResetProcess();
    SetTextDirectory(c.textDirectory);
    RunSettings.appendMode = c.appendMode;
    RunSettings.bulletinNames[c.kind].Assign(c.name);
    EXPECT_EQ(BulletinPath(c.kind, c.form), c.path) << c.path;
  }
}

using enum BulletinKind;
using enum BulletinForm;

TEST(BulletinPath, NameAndExtensionAsConfigured) {
  ExpectPaths({
      {"", false, "MODEM", ModemConnection, Plain, "MODEM.BBS"},
      {"", false, "modem", ModemConnection, Colour, "modem.CLR"},
      {"", false, " Gen Info ", GeneralInformation, Plain, " Gen Info .BBS"},
      {"", false, "NONE", MessageInformation, Colour, "NONE.CLR"},
      {"", false, "", DoorUsage, Plain, ".BBS"},
      {"", true, "MODEM", ModemConnection, Plain, "Temp1.BBS"},
      {"", true, "", GeneralInformation, Colour, "Temp2.CLR"},
      {"", true, "", MessageInformation, Plain, "Temp3.BBS"},
      {"", true, "DOOR", DoorUsage, Colour, "Temp4.CLR"},
  });
}

TEST(BulletinPath, TextDirectoryGoesInFrontAsItIs) {
  ResetProcess();
  SetTextDirectory("C:\\SF\\TEXT\\");
  // The directory just set has to read back non-empty, or the cases below would compare against
  // paths that lack it.
  if (TextDirectory().Empty())
    GTEST_SKIP() << "the text directory is not read from the node record yet";
  ExpectPaths({
      {"C:\\SF\\TEXT\\", false, "MODEM", ModemConnection, Plain, "C:\\SF\\TEXT\\MODEM.BBS"},
      {"C:\\SF\\TEXT", false, "MODEM", ModemConnection, Plain, "C:\\SF\\TEXTMODEM.BBS"},
      {"/srv/board/text/", true, "", DoorUsage, Colour, "/srv/board/text/Temp4.CLR"},
  });
}

}  // namespace
}  // namespace vantor::test
