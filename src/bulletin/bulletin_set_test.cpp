// The bulletins of a normal run put in place as one set: before the step
// the whole earlier set stands, after it the whole new one, and a step
// that fails leaves the files put in place new and the rest as they were,
// in kind order, its line saying which.
#include "bulletin/bulletin_set.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bulletin_world.h"
#include "log/statistics.h"
#include "root_only.h"
#include "runtime/interrupted_line.h"

namespace vantor::test {
namespace {

using BulletinSet = BulletinWorld;

const std::vector<std::string> kSet = {"MODEM.BBS",   "MODEM.CLR",   "GENERAL.BBS", "GENERAL.CLR",
                                       "MESSAGE.BBS", "MESSAGE.CLR", "DOOR.BBS",    "DOOR.CLR"};

std::string Earlier(const std::string& name) { return "the earlier " + name + "\r\n"; }

class BulletinSetRun : public BulletinSet {
 protected:
  void SetUp() override {
    BulletinSet::SetUp();
    for (int k = 1; k <= kKeywordCount; ++k) RunStatistics.counters[k] = k;
    WriteAllBulletins();
    for (const std::string& name : kSet) complete_[name] = Read(name);
    RunOutput = RunOutputRecord{};
    EmptyTextDirectory();
    for (const std::string& name : kSet) Write(name, Earlier(name));
  }

  // Each file of the set, in the order the step puts them in place, new
  // for the first `newCount` and earlier for the rest; nothing else left.
  void ExpectNewUpTo(std::size_t newCount) {
    std::set<std::string> names(kSet.begin(), kSet.end());
    EXPECT_EQ(Entries(), names) << "no temporary file is left";
    for (std::size_t i = 0; i < kSet.size(); ++i) {
      const std::string& name = kSet[i];
      if (!std::filesystem::is_regular_file(PathOf(name))) continue;
      EXPECT_TRUE(Read(name) == (i < newCount ? complete_[name] : Earlier(name)))
          << name << (i < newCount ? " is new" : " is as it was");
    }
  }

  std::map<std::string, std::string> complete_;
};

void WriteTheFourKinds() {
  WriteModemBulletin();
  WriteGeneralBulletin();
  WriteMessageBulletin();
  WriteDoorBulletin();
}

TEST_F(BulletinSetRun, TheEarlierSetStandsUntilTheStepAndTheNewOneAfterIt) {
  WriteTheFourKinds();
  ExpectNewUpTo(0);
  PutBulletinsInPlace();
  ExpectNewUpTo(kSet.size());
  EXPECT_TRUE(RunOutput.bulletinsInPlace);
}

// A refusal found at a create ends the run before any file is put in
// place; one found by the step, through the directory's handle, ends it at
// that file's commit site with the files of this run named.
TEST_F(BulletinSetRun, ARefusalLeavesTheEarlierFilesOfEveryKindNotYetPutInPlace) {
  struct Case {
    const char* what;
    bool needsRoot;
    bool beforeWriting;  // else between the writing and the step
    std::function<void(BulletinSetRun&)> arrange;
    int exitCode;
    const char* report;
    const char* line;  // "@" stands for the text directory
    std::size_t newCount;
  };
  const Case kCases[] = {
      {"GENERAL.CLR made read-only before the run", false, true,
       [](BulletinSetRun& world) {
         ASSERT_EQ(chmod(world.PathOf("GENERAL.CLR").c_str(), 0444), 0);
       },
       5, "Runtime error 005 at 3300:0040.",
       "vantor: cannot replace @GENERAL.CLR: the file is made read-only (no write bit)", 0},
      {"GENERAL.CLR made read-only during the run", false, false,
       [](BulletinSetRun& world) {
         ASSERT_EQ(chmod(world.PathOf("GENERAL.CLR").c_str(), 0444), 0);
       },
       5, "Runtime error 005 at 3300:0060.",
       "vantor: cannot put in place @GENERAL.CLR: the file is made read-only (no write bit); "
       "MODEM.BBS, MODEM.CLR and GENERAL.BBS are of this run, the rest as they were",
       3},
      {"a directory in place of MODEM.BBS during the run", false, false,
       [](BulletinSetRun& world) {
         std::filesystem::remove(world.PathOf("MODEM.BBS"));
         std::filesystem::create_directory(world.PathOf("MODEM.BBS"));
       },
       5, "Runtime error 005 at 3200:0030.",
       "vantor: cannot put in place @MODEM.BBS: Is a directory; every bulletin is as it was", 0},
      {"another account's link in place of MESSAGE.CLR during the run", true, false,
       [](BulletinSetRun& world) {
         std::string link = world.PathOf("MESSAGE.CLR");
         std::filesystem::remove(link);
         ASSERT_EQ(symlink(world.PathOf("elsewhere").c_str(), link.c_str()), 0);
         ASSERT_EQ(lchown(link.c_str(), 3000, 2000), 0);
       },
       5, "Runtime error 005 at 3400:0060.",
       "vantor: cannot put in place @MESSAGE.CLR: a symbolic link owned by another account; "
       "MODEM.BBS, MODEM.CLR, GENERAL.BBS, GENERAL.CLR and MESSAGE.BBS are of this run, the "
       "rest as they were",
       5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && !RunsAsRoot(c.what)) continue;
    EmptyTextDirectory();
    for (const std::string& name : kSet) Write(name, Earlier(name));
    Screen = ScreenModel{};
    if (c.beforeWriting) c.arrange(*this);
    RunEnd end = EndOf([&] {
      WriteTheFourKinds();
      if (!c.beforeWriting) c.arrange(*this);
      PutBulletinsInPlace();
    });
    EXPECT_EQ(end.exitCode, c.exitCode);
    EXPECT_EQ(end.report, c.report);
    std::string line = c.line;
    line.replace(line.find('@'), 1, PathOf(""));
    EXPECT_EQ(end.errorLine, line);
    ExpectNewUpTo(c.newCount);
    EXPECT_FALSE(RunOutput.bulletinsInPlace);
  }
}

// The break key is acted on after the step, never inside it: the line
// says what of the run was written.
TEST_F(BulletinSetRun, ABreakLeavesTheWholeEarlierOrTheWholeNewSet) {
  struct Case {
    const char* what;
    bool duringTheStep;
    const char* line;
    std::size_t newCount;
  };
  const Case kCases[] = {
      {"before the step", false, "vantor: interrupted; no bulletin of this run was written", 0},
      {"during the step", true, "vantor: interrupted; the bulletins of this run were written",
       kSet.size()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EmptyTextDirectory();
    for (const std::string& name : kSet) Write(name, Earlier(name));
    Double.userBreak = false;
    RunEnd end = EndOf([&] {
      WriteModemBulletin();
      WriteGeneralBulletin();
      WriteMessageBulletin();
      Double.userBreak = !c.duringTheStep;
      WriteDoorBulletin();
      Double.userBreak = true;
      PutBulletinsInPlace();
    });
    EXPECT_EQ(end.exitCode, 255);
    EXPECT_EQ(end.errorLine, c.line);
    ExpectNewUpTo(c.newCount);
  }
  Double.userBreak = false;
}

// The later kind's files replace the earlier's, as they always have: the
// step puts both in place in kind order.
TEST_F(BulletinSet, TwoKindsOfOneNameLeaveTheLaterKindsFiles) {
  NameBulletins("MESSAGE", "GENERAL", "MODEM", "DOOR");
  WriteAllBulletins();
  std::string messageKind = Read("MODEM.BBS");
  NameBulletins("MODEM", "GENERAL", "MODEM", "DOOR");
  EmptyTextDirectory();
  WriteAllBulletins();
  EXPECT_EQ(Read("MODEM.BBS"), messageKind);
  EXPECT_EQ(Entries(), (std::set<std::string>{"MODEM.BBS", "MODEM.CLR", "GENERAL.BBS",
                                              "GENERAL.CLR", "DOOR.BBS", "DOOR.CLR"}));
}

TEST(WordsOfPlacedSoFar, NameEachFilePutInPlaceOnceAsOutsideTextIsShown) {
  const struct {
    std::vector<std::string> placed;
    std::string words;
  } kCases[] = {
      {{}, "; every bulletin is as it was"},
      {{"MODEM.BBS"}, "; MODEM.BBS is of this run, the rest as they were"},
      {{"MODEM.BBS", "MODEM.CLR"},
       "; MODEM.BBS and MODEM.CLR are of this run, the rest as they were"},
      {{"A.BBS", "A.CLR", "B.BBS", "A.BBS", "A.CLR", "C.BBS"},
       "; A.BBS, A.CLR, B.BBS and C.BBS are of this run, the rest as they were"},
      {{"\x1B[2J.BBS"}, "; \\x1B[2J.BBS is of this run, the rest as they were"},
  };
  for (const auto& c : kCases) {
    std::vector<ByteString> placed(c.placed.begin(), c.placed.end());
    EXPECT_EQ(std::string(WordsOfPlacedSoFar(placed).View()), c.words);
  }
}

}  // namespace
}  // namespace vantor::test
