// Append mode's combined bulletin and the removal of NONE bulletins, on real
// files in a text directory of the test's own.
#include "bulletin/combined_bulletin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "bulletin/bulletins.h"
#include "bulletin_world.h"
#include "log/statistics.h"
#include "runtime/interrupted_line.h"

namespace vantor::test {
namespace {

using CombinedBulletin = BulletinWorld;
using Names = std::set<std::string>;

// A normal run gives the reference: its four files, put end to end in kind order, must equal byte
// for byte what the append run joins from its temporary files.
TEST_F(CombinedBulletin, JoinsTheFourBulletinsOfEachFormAndErasesThem) {
  struct Counts {
    const char* name;
    std::int64_t everyCounter;
    std::size_t plainBytes;  // 0: not checked
    std::size_t colourBytes;
  };
  // 123456 has six digits, two more than the four-column counter field, so the second case joins
  // rows that had to make room for their counts. Its sizes are not pinned, only its equality with
  // the normal run.
  const Counts kCounts[] = {{"zero counts", 0, 6188, 8912}, {"wide counts", 123456, 0, 0}};
  for (const Counts& counts : kCounts) {
    SCOPED_TRACE(counts.name);
    EmptyTextDirectory();
    // The case before ends in append mode; left on, it would make the first write below join its
    // files instead of leaving the four named ones.
    RunSettings = RunSettingsRecord{};
    for (std::int64_t& counter : RunStatistics.counters) counter = counts.everyCounter;
    NameBulletins("MODEM", "GENERAL", "MESSAGE", "DOOR");
    WriteAllBulletins();
    std::string plain =
        Read("MODEM.BBS") + Read("GENERAL.BBS") + Read("MESSAGE.BBS") + Read("DOOR.BBS");
    std::string colour =
        Read("MODEM.CLR") + Read("GENERAL.CLR") + Read("MESSAGE.CLR") + Read("DOOR.CLR");
    // Taken after the normal run, so the named files count as already there and the append run may
    // add nothing but its two combined files.
    Names before = Entries();

    UseAppendMode("Bullet1");
    WriteAllBulletins();
    // Compared inside EXPECT_TRUE, so a mismatch does not print thousands of bytes of both texts.
    EXPECT_TRUE(Read("Bullet1.BBS") == plain);
    EXPECT_TRUE(Read("Bullet1.CLR") == colour);
    EXPECT_EQ(RowsOf(Read("Bullet1.BBS")).size(), 84u);
    EXPECT_EQ(RowsOf(Read("Bullet1.CLR")).size(), 84u);
    if (counts.plainBytes != 0) {
      EXPECT_EQ(plain.size(), counts.plainBytes);
      EXPECT_EQ(colour.size(), counts.colourBytes);
    }
    Names after = before;
    after.insert({"Bullet1.BBS", "Bullet1.CLR"});
    EXPECT_EQ(Entries(), after);  // no Temp file and nothing else is left
  }
}

TEST_F(CombinedBulletin, CopiesTemporaryFilesByItsLineRules) {
  // A CR LF that straddles the reader's 4096-byte blocks.
  std::string acrossBlocks = std::string(4095, 'b') + "\r\nafter";
  std::string longLine = std::string(300, 'c') + "\r\n";
  struct Temporary {
    const char* name;
    std::string bytes;
    std::string copied;
  };
  // A row keeps at most 255 bytes and the rest of its line is dropped: y and 254 of the b's in
  // Temp3, 255 of the 300 c's in Temp4. Byte 1A ends Temp2, and the "a" before it still gets its
  // CR LF. The empty Temp1 gives one blank row. The lone LF in "d\ne" stays inside its row, and
  // that unended last line gains a CR LF.
  const Temporary kTemporaries[] = {
      {"Temp1", "", "\r\n"},
      {"Temp2",
       "a\x1A"
       "bc\r\n",
       "a\r\n"},
      {"Temp3", "x\r\ny" + acrossBlocks, "x\r\ny" + std::string(254, 'b') + "\r\nafter\r\n"},
      {"Temp4", longLine + "d\ne", std::string(255, 'c') + "\r\nd\ne\r\n"},
  };
  UseAppendMode("ALL");
  std::string expected;
  for (const Temporary& temporary : kTemporaries) {
    // WriteCommitted stands in for the run's own commit, since the join opens only files this run
    // committed. Both forms get the same bytes because the line rules do not depend on the form.
    WriteCommitted(std::string(temporary.name) + ".BBS", temporary.bytes);
    WriteCommitted(std::string(temporary.name) + ".CLR", temporary.bytes);
    expected += temporary.copied;
  }
  JoinCombinedBulletin();
  EXPECT_EQ(Read("ALL.BBS"), expected);
  EXPECT_EQ(Read("ALL.CLR"), expected);
  EXPECT_EQ(Entries(), (Names{"ALL.BBS", "ALL.CLR"}));
}

// A temporary file swapped between its commit and the join, for a link to a
// file the board may not read or for another file: the join ends with 5 at
// its open and copies nothing of it.
TEST_F(CombinedBulletin, JoinCopiesNothingButTheFilesThisRunWrote) {
  const std::string secret = "root:$6$secret-hash:19000:0:99999:7:::";
  const struct {
    const char* what;
    bool link;
  } kCases[] = {{"a link to a secret file", true}, {"another file", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EmptyTextDirectory();
    Screen = ScreenModel{};
    Write("shadow", secret);
    UseAppendMode("Bullet1");
    WriteModemBulletin();
    WriteGeneralBulletin();
    WriteMessageBulletin();
    // In append mode Temp2.BBS was committed as soon as the general bulletin was written, so the
    // swap comes after its commit. The name must be freed first, as create_symlink fails on an
    // existing one.
    std::filesystem::remove(PathOf("Temp2.BBS"));
    if (c.link) {
      std::filesystem::create_symlink(PathOf("shadow"), PathOf("Temp2.BBS"));
    } else {
      Write("Temp2.BBS", secret);
    }
    WriteDoorBulletin();
    RunEnd end = EndOf(JoinCombinedBulletinInAppendMode);
    // Temp1.BBS is already copied and erased when the open of Temp2.BBS ends the run, so the
    // combined file never reaches its commit.
    EXPECT_EQ(end.exitCode, 5);
    EXPECT_EQ(end.report, "Runtime error 005 at 3600:0040.");
    EXPECT_EQ(Read("Bullet1.BBS").find("secret"), std::string::npos);
    EXPECT_EQ(Read("shadow"), secret);
    EXPECT_EQ(Entries().count("Temp2.BBS"), 1u) << "the swapped file stays";
  }
}

TEST(NoneName, OnlyTheExactUpperCaseName) {
  struct Case {
    const char* name;
    bool none;
  };
  // The comparison is of the whole string: spaces are not trimmed, case is not folded and an
  // extension is not ignored.
  const Case kCases[] = {{"NONE", true},   {"none", false},     {"None", false}, {"NONE ", false},
                         {" NONE", false}, {"NONE.BBS", false}, {"", false}};
  for (const Case& c : kCases) EXPECT_EQ(IsNoneName(c.name), c.none) << '"' << c.name << '"';
}

// A kind named NONE is written and never put in place; the files of that
// name that were there are erased, and missing ones are nothing to erase.
// A break anywhere in an append run tells what of the run was written: the
// combined bulletin's forms are put in place one after the other.
TEST_F(CombinedBulletin, ABreakTellsWhichFormsOfTheCombinedBulletinAreOfThisRun) {
  const std::string kEarlier = "the earlier combined bulletin\r\n";
  std::set<std::string> linesSeen;
  // Each round breaks one signal test later than the last, until a run finishes with fewer than n
  // tests; that walks through every point where a break can be noticed.
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    EmptyTextDirectory();
    Write("Bullet1.BBS", kEarlier);
    Write("Bullet1.CLR", kEarlier);
    UseAppendMode("Bullet1");
    // The join sets flags here as each form is put in place; left from an earlier round, they
    // would make a break before the join report forms that this round never wrote.
    RunOutput = RunOutputRecord{};
    Double.errorLines.clear();
    Double.signalTests = 0;
    Double.userBreak = false;
    Double.breakAtSignalTest = n;
    RunEnd end = EndOf(WriteAllBulletins);
    Double.breakAtSignalTest = 0;
    if (end.exitCode != 255) break;  // the run went through before the n-th test
    bool plainNew = Read("Bullet1.BBS") != kEarlier;
    bool colourNew = Read("Bullet1.CLR") != kEarlier;
    // Colour new with plain still old is the one combination ruled out.
    EXPECT_TRUE(plainNew || !colourNew) << "the plain form is put in place first";
    ASSERT_EQ(Double.errorLines.size(), 1u);
    const std::string& line = Double.errorLines.front();
    linesSeen.insert(line);
    if (colourNew) {
      EXPECT_EQ(line, "vantor: interrupted; the bulletins of this run were written");
    } else if (plainNew) {
      EXPECT_EQ(
          line,
          "vantor: interrupted; the combined bulletin's .BBS is of this run, its .CLR as it was");
    } else {
      EXPECT_EQ(line, "vantor: interrupted; no bulletin of this run was written");
    }
  }
  // A break noticed after the colour form is in place would add a third message and fail this
  // count.
  EXPECT_EQ(linesSeen.size(), 2u) << "a break lands before the join and between its two forms";
}

TEST_F(CombinedBulletin, BulletinsNamedNoneAreNeverKept) {
  struct Case {
    const char* names[4];
    bool earlierNoneFiles;
    Names kept;
  };
  // The first case has older NONE files to erase. The second gives two kinds the same name with no
  // file there, so the erasing must accept missing files. In the third, lower-case "none" is an
  // ordinary name and its files are kept.
  const Case kCases[] = {
      {{"MODEM", "NONE", "MESSAGE", "DOOR"},
       true,
       {"MODEM.BBS", "MODEM.CLR", "MESSAGE.BBS", "MESSAGE.CLR", "DOOR.BBS", "DOOR.CLR"}},
      {{"NONE", "GENERAL", "NONE", "DOOR"},
       false,
       {"GENERAL.BBS", "GENERAL.CLR", "DOOR.BBS", "DOOR.CLR"}},
      {{"none", "GENERAL", "MESSAGE", "DOOR"},
       false,
       {"none.BBS", "none.CLR", "GENERAL.BBS", "GENERAL.CLR", "MESSAGE.BBS", "MESSAGE.CLR",
        "DOOR.BBS", "DOOR.CLR"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.names[0] + std::string(" ") + c.names[1] + " " + c.names[2]);
    EmptyTextDirectory();
    if (c.earlierNoneFiles) {
      Write("NONE.BBS", "an earlier bulletin");
      Write("NONE.CLR", "an earlier bulletin");
    }
    NameBulletins(c.names[0], c.names[1], c.names[2], c.names[3]);
    WriteModemBulletin();
    WriteGeneralBulletin();
    WriteMessageBulletin();
    WriteDoorBulletin();
    // Until this step the forms are only pending. The older NONE files are checked between it and
    // the removal, because afterwards they are gone either way.
    PutBulletinsInPlace();
    if (c.earlierNoneFiles) {
      EXPECT_EQ(Read("NONE.BBS"), "an earlier bulletin") << "never put in place";
      EXPECT_EQ(Read("NONE.CLR"), "an earlier bulletin") << "never put in place";
    }
    RemoveNoneBulletins();
    EXPECT_EQ(Entries(), c.kept);
  }
}

TEST_F(CombinedBulletin, WithoutNoneNamesNothingIsErased) {
  Write("NONE.BBS", "an operator's own file");
  Write("NONE.CLR", "an operator's own file");
  RemoveNoneBulletins();
  EXPECT_EQ(Entries(), (Names{"NONE.BBS", "NONE.CLR"}));
  // Append mode does not change the outcome: the removal looks only at the configured bulletin
  // names, not at the mode or at which files exist.
  UseAppendMode("Bull");
  RemoveNoneBulletins();
  EXPECT_EQ(Entries(), (Names{"NONE.BBS", "NONE.CLR"}));
}

}  // namespace
}  // namespace vantor::test
