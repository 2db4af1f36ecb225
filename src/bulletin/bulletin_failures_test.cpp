// Every bulletin file operation that fails ends the run through the failure
// report, with the error number and the place of the failed call, and
// leaves the files as they were before the failed step: a bulletin being
// written never replaces the earlier one, nor does any form of a set whose
// writing fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "bulletin/bulletins.h"
#include "bulletin/combined_bulletin.h"
#include "bulletin_world.h"

namespace vantor::test {
namespace {

using BulletinFailure = BulletinWorld;
using Names = std::set<std::string>;

// One bulletin writer and what its failures are known by: the name its files take, the segment in
// its failure report and the size of its plain form. That size must be exact, since the disk full
// steps set their limit by it; a change to a bulletin's rows changes it too.
struct Writer {
  void (*write)();
  BulletinKind kind;
  const char* name;
  const char* segment;
  std::size_t plainBytes;
};

const Writer kWriters[] = {
    {WriteModemBulletin, BulletinKind::ModemConnection, "MODEM", "3200", 1709},
    {WriteGeneralBulletin, BulletinKind::GeneralInformation, "GENERAL", "3300", 1709},
    {WriteMessageBulletin, BulletinKind::MessageInformation, "MESSAGE", "3400", 1223},
    {WriteDoorBulletin, BulletinKind::DoorUsage, "DOOR", "3500", 1547},
};

// The number is padded to three digits: 5, 3600 and 0080 give "Runtime error 005 at 3600:0080."
std::string Report(int number, const std::string& segment, const char* offset) {
  char text[8];
  std::snprintf(text, sizeof text, "%03d", number);
  return "Runtime error " + std::string(text) + " at " + segment + ":" + offset + ".";
}

TEST_F(BulletinFailure, EachWriterReportsItsFailingStep) {
  const std::string kEarlier = "the earlier bulletin";
  enum Arrangement {
    kMissingDirectory,
    kDirectoryAsPlain,
    kDirectoryAsColour,
    kDiskFullInPlain,
    kDiskFullInColour,
  };
  // A way to make a writer fail and what must come of it. The offsets tell the forms apart: 0010
  // and 0020 belong to the plain form, 0040 and 0050 to the colour form.
  struct Step {
    const char* what;
    Arrangement arrangement;
    int number;
    const char* offset;
    const char* doing;  // the operator's line: what failed, on which form, why
    const char* extension;
    const char* reason;
  };
  const Step kSteps[] = {
      {"directory missing", kMissingDirectory, 3, "0010", "cannot replace", ".BBS",
       "No such file or directory"},
      {"directory in place of the plain file", kDirectoryAsPlain, 5, "0010", "cannot replace",
       ".BBS", "Is a directory"},
      {"disk full in the plain file", kDiskFullInPlain, 101, "0020", "cannot write", ".BBS",
       "File too large"},
      {"directory in place of the colour file", kDirectoryAsColour, 5, "0040", "cannot replace",
       ".CLR", "Is a directory"},
      {"disk full in the colour file", kDiskFullInColour, 101, "0050", "cannot write", ".CLR",
       "File too large"},
  };
  for (const Writer& writer : kWriters) {
    for (const Step& step : kSteps) {
      SCOPED_TRACE(std::string(writer.name) + ": " + step.what);
      EmptyTextDirectory();
      Screen = ScreenModel{};
      ByteString& name = RunSettings.bulletinNames[writer.kind];
      std::string plain = std::string(writer.name) + ".BBS";
      std::string colour = std::string(writer.name) + ".CLR";
      rlim_t sizeLimit = RLIM_INFINITY;
      switch (step.arrangement) {
        case kMissingDirectory:
          name.Assign(std::string("missing/") + writer.name);
          break;
        case kDirectoryAsPlain:
          std::filesystem::create_directory(PathOf(plain));
          break;
        case kDirectoryAsColour:
          std::filesystem::create_directory(PathOf(colour));
          // Here the plain form can be written and only the colour form fails, so the earlier
          // plain file shows whether a form is put in place before its set is complete.
          Write(plain, kEarlier);
          break;
        case kDiskFullInPlain:
        case kDiskFullInColour:
          Write(plain, kEarlier);
          Write(colour, kEarlier);
          // The limit holds for each file by itself. For MODEM, 1708 bytes stop the plain form one
          // byte short of its 1709, while 1709 let it through and stop the longer colour form.
          sizeLimit = writer.plainBytes - (step.arrangement == kDiskFullInPlain ? 1 : 0);
          break;
      }
      // Taken after the arrangement, so that only what the writer itself adds or removes can make
      // a difference.
      Names before = Entries();
      RunEnd end;
      {
        // The inner block ends the limit object once the run is over, before the files are checked
        // and the next step is arranged.
        FileSizeLimit limit(sizeLimit);
        end = EndOf(writer.write);
      }
      EXPECT_EQ(end.exitCode, step.number);
      EXPECT_EQ(end.report, Report(step.number, writer.segment, step.offset));
      // The operator's line must name the bulletin itself, such as MODEM.BBS, and not a temporary
      // file.
      std::string file = std::string(step.arrangement == kMissingDirectory ? "missing/" : "") +
                         writer.name + step.extension;
      EXPECT_EQ(end.errorLine,
                "vantor: " + std::string(step.doing) + " " + PathOf(file) + ": " + step.reason);
      EXPECT_EQ(Entries(), before) << "no temporary file is left, nothing else is made";
      // Passed over where the arrangement left no file or put a directory in its place.
      if (std::filesystem::is_regular_file(PathOf(plain))) {
        EXPECT_EQ(Read(plain), kEarlier) << "the plain form, written, is not put in place";
      }
      if (std::filesystem::is_regular_file(PathOf(colour))) {
        EXPECT_EQ(Read(colour), kEarlier);
      }
      // The missing directory step changed the name in the settings; without this the steps after
      // it would still write below missing/.
      name.Assign(writer.name);
    }
  }
}

// A temporary bulletin of 2000 bytes in rows as the writers make them.
std::string TemporaryBulletin() {
  std::string rows;
  // 78 letters with CR LF make 80 bytes, and 25 such rows make the 2000.
  for (int row = 0; row < 25; ++row) rows += std::string(78, 'r') + "\r\n";
  return rows;
}

// The combined bulletin's steps on four small temporary bulletins of each
// form.
TEST_F(BulletinFailure, JoinAndCleanUpReportTheirFailingStep) {
  // One way for the joining or the clean-up to fail. The arrangement is made after the eight
  // temporary files are written, and the names left are the exact contents of the directory after
  // the run.
  struct Case {
    const char* what;
    std::function<void(BulletinFailure&)> arrange;
    void (*stage)();
    int number;
    const char* offset;
    Names left;
    const char* line;  // the operator's line, "@" standing for the text directory
  };
  const Names kAllTemporary = {"Temp1.BBS", "Temp2.BBS", "Temp3.BBS", "Temp4.BBS",
                               "Temp1.CLR", "Temp2.CLR", "Temp3.CLR", "Temp4.CLR"};
  const Names kColourTemporary = {"Temp1.CLR", "Temp2.CLR", "Temp3.CLR", "Temp4.CLR"};
  // Temp1.BBS is read and erased before Temp2.BBS is found missing. The files not yet reached
  // stay, and no Bull.BBS is put in place.
  Names afterTemp2Missing = {"Temp3.BBS", "Temp4.BBS"};
  afterTemp2Missing.insert(kColourTemporary.begin(), kColourTemporary.end());
  // The plain form is joined and in place before the colour form starts, so Bull.BBS stays
  // although the colour form fails. Temp1.CLR and Temp2.CLR are already erased; Temp3.CLR is the
  // directory.
  Names afterTemp3ColourDirectory = {"Bull.BBS", "Temp3.CLR", "Temp4.CLR"};
  // NONE.BBS is erased before NONE.CLR, so a failure on the colour file leaves only that one,
  // while a failure on the plain file leaves both.
  Names withNoneColour = kAllTemporary;
  withNoneColour.insert("NONE.CLR");
  Names withNoneFiles = withNoneColour;
  withNoneFiles.insert("NONE.BBS");
  // Bull.CLR is the directory in the way. It stops the colour form before any of its temporary
  // files is erased, so all four stay.
  Names afterColourCombinedDirectory = {"Bull.BBS", "Bull.CLR"};
  afterColourCombinedDirectory.insert(kColourTemporary.begin(), kColourTemporary.end());

  const Case kCases[] = {
      {"combined file in a missing directory",
       [](BulletinFailure&) { RunSettings.combinedName.Assign("missing/Bull"); },
       JoinCombinedBulletin, 3, "0010", kAllTemporary,
       "vantor: cannot replace @missing/Bull.BBS: No such file or directory"},
      {"a temporary file missing",
       [](BulletinFailure& world) { std::filesystem::remove(world.PathOf("Temp2.BBS")); },
       JoinCombinedBulletin, 2, "0040", afterTemp2Missing,
       "vantor: cannot read back @Temp2.BBS: No such file or directory"},
      {"a directory in place of a temporary file",
       [](BulletinFailure& world) {
         // The file must go first, since no directory can be made under a name that a file holds.
         std::filesystem::remove(world.PathOf("Temp3.CLR"));
         std::filesystem::create_directory(world.PathOf("Temp3.CLR"));
       },
       JoinCombinedBulletin, 5, "0040", afterTemp3ColourDirectory,
       "vantor: cannot read back @Temp3.CLR: not the file this run wrote there"},
      {"a directory in place of the colour combined file",
       [](BulletinFailure& world) { std::filesystem::create_directory(world.PathOf("Bull.CLR")); },
       JoinCombinedBulletin, 5, "0010", afterColourCombinedDirectory,
       "vantor: cannot replace @Bull.CLR: Is a directory"},
      {"a directory in place of NONE.BBS",
       [](BulletinFailure& world) {
         // The arrangement runs after UseAppendMode, so the settings go back to their defaults
         // before a single kind takes the name NONE.
         RunSettings = RunSettingsRecord{};
         RunSettings.bulletinNames[BulletinKind::MessageInformation].Assign("NONE");
         std::filesystem::create_directory(world.PathOf("NONE.BBS"));
         // An ordinary file that could be erased: its staying shows that the clean-up stops at the
         // first failure.
         world.Write("NONE.CLR", "x");
       },
       RemoveNoneBulletins, 5, "0080", withNoneFiles,
       "vantor: cannot erase @NONE.BBS: Is a directory"},
      {"a directory in place of NONE.CLR",
       [](BulletinFailure& world) {
         RunSettings = RunSettingsRecord{};
         RunSettings.bulletinNames[BulletinKind::ModemConnection].Assign("NONE");
         // Lets the first erasing succeed, so that the run reaches the colour file.
         world.Write("NONE.BBS", "x");
         std::filesystem::create_directory(world.PathOf("NONE.CLR"));
       },
       RemoveNoneBulletins, 5, "0090", withNoneColour,
       "vantor: cannot erase @NONE.CLR: Is a directory"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EmptyTextDirectory();
    Screen = ScreenModel{};
    // Called again for each case, since an arrangement may have changed the combined name or
    // replaced all settings.
    UseAppendMode("Bull");
    for (const std::string& temporary : kAllTemporary) {
      WriteCommitted(temporary, TemporaryBulletin());
    }
    Names before = Entries();
    c.arrange(*this);
    RunEnd end = EndOf(c.stage);
    EXPECT_EQ(end.exitCode, c.number);
    EXPECT_EQ(end.report, Report(c.number, "3600", c.offset));
    std::string line = c.line;
    // The text directory is known only when the test runs. Each expected line needs its "@", as
    // replace throws when find gives no position.
    line.replace(line.find('@'), 1, PathOf(""));
    EXPECT_EQ(end.errorLine, line);
    EXPECT_EQ(Entries(), c.left);
  }
}

// Each temporary file's lines reach the system before it is erased: the
// fourth, whose lines do not fit, is still there, whole.
TEST_F(BulletinFailure, DiskFullInTheCombinedFileKeepsTheEarlierOne) {
  UseAppendMode("Bull");
  // The plain form is enough, since the run ends before it comes to the colour form.
  for (const char* temporary : {"Temp1.BBS", "Temp2.BBS", "Temp3.BBS", "Temp4.BBS"}) {
    WriteCommitted(temporary, TemporaryBulletin());
  }
  Write("Bull.BBS", "the earlier combined bulletin");
  RunEnd end;
  {
    // Three files of 2000 bytes come to just this limit, so the lines of the fourth are the first
    // to be refused.
    FileSizeLimit limit(6000);
    end = EndOf(JoinCombinedBulletin);
  }
  EXPECT_EQ(end.exitCode, 101);
  EXPECT_EQ(end.report, Report(101, "3600", "0020"));
  EXPECT_EQ(end.errorLine, "vantor: cannot write " + PathOf("Bull.BBS") + ": File too large")
      << "the combined file is named, not the Temp file read last";
  EXPECT_EQ(Read("Bull.BBS"), "the earlier combined bulletin");
  // The first three temporary files are gone, and no unfinished combined file is left beside the
  // earlier one.
  EXPECT_EQ(Entries(), (Names{"Bull.BBS", "Temp4.BBS"}));
  EXPECT_EQ(Read("Temp4.BBS"), TemporaryBulletin());
}

}  // namespace
}  // namespace vantor::test
