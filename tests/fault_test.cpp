// Runs of build/vantor that meet a fault while they write: a disk that
// fills up, a text directory or bulletin the user may not write, and a
// Ctrl-C during the scan. Each leaves every bulletin with either its
// earlier content or its complete new one, and no temporary file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board_world.h"
#include "fifo_feeder.h"

namespace vantor::test {
namespace {

// What a file of the text directory holds after the faulty run. The join
// hands each temporary bulletin's lines to the system before it erases
// that file, so the ones not yet copied when a write fails are all left.
enum class Holds { kEarlier, kNew };
using Expected = std::map<std::string, Holds>;

// The complete new content of every file a run writes, the temporary
// bulletins of append mode included (each is its kind's bulletin).
const Snapshot& NewContents() {
  static const Snapshot contents = [] {
    Snapshot files = CompleteBulletins({}, {});
    const char* kinds[] = {"MODEM", "GENERAL", "MESSAGE", "DOOR"};
    for (int kind = 1; kind <= 4; ++kind) {
      for (const char* extension : {".BBS", ".CLR"}) {
        std::string temporary = "Temp" + std::to_string(kind) + extension;
        files[temporary] = files[kinds[kind - 1] + std::string(extension)];
        files[std::string("Bullet1") + extension] += files[temporary];
      }
    }
    return files;
  }();
  return contents;
}

void ExpectContents(const Snapshot& earlier, const Snapshot& after, const Expected& expected) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : after) names.insert(name);
  std::set<std::string> expectedNames;
  for (const auto& [name, holds] : expected) expectedNames.insert(name);
  EXPECT_EQ(names, expectedNames) << "every file is one of the run's, no temporary is left";
  for (const auto& [name, holds] : expected) {
    if (after.count(name) == 0) continue;
    const Snapshot& source = holds == Holds::kEarlier ? earlier : NewContents();
    ASSERT_EQ(source.count(name), 1u) << name;
    EXPECT_TRUE(after.at(name) == source.at(name))
        << name << (holds == Holds::kEarlier ? " keeps its earlier content" : " is complete");
  }
}

void LimitFileSize(rlim_t bytes) {
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
}

// With every count below 10000 the files are 1709/2518, 1709/2392,
// 1223/1629 and 1547/2373 bytes; the combined ones 6188 and 8912.
TEST(FaultRun, DiskFullEndsWith101AndKeepsEveryBulletinWhole) {
  constexpr Holds E = Holds::kEarlier;
  constexpr Holds N = Holds::kNew;
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    rlim_t limit;
    const char* report;  // the failure report, with its site
    Expected expected;
  } cases[] = {
      {"the plain form of the first bulletin",
       {},
       1000,
       "Runtime error 101 at 3200:0020.",
       {{"MODEM.BBS", E},
        {"MODEM.CLR", E},
        {"GENERAL.BBS", E},
        {"GENERAL.CLR", E},
        {"MESSAGE.BBS", E},
        {"MESSAGE.CLR", E},
        {"DOOR.BBS", E},
        {"DOOR.CLR", E}}},
      {"the colour form of the first bulletin, the plain one written",
       {},
       2000,
       "Runtime error 101 at 3200:0050.",
       {{"MODEM.BBS", E},
        {"MODEM.CLR", E},
        {"GENERAL.BBS", E},
        {"GENERAL.CLR", E},
        {"MESSAGE.BBS", E},
        {"MESSAGE.CLR", E},
        {"DOOR.BBS", E},
        {"DOOR.CLR", E}}},
      {"the plain combined bulletin, at its second part",
       {"/A", "Bullet1"},
       3000,
       "Runtime error 101 at 3600:0020.",
       {{"Bullet1.BBS", E},
        {"Bullet1.CLR", E},
        {"Temp2.BBS", N},
        {"Temp3.BBS", N},
        {"Temp4.BBS", N},
        {"Temp1.CLR", N},
        {"Temp2.CLR", N},
        {"Temp3.CLR", N},
        {"Temp4.CLR", N}}},
      {"the colour combined bulletin, at its last part",
       {"/A", "Bullet1"},
       7000,
       "Runtime error 101 at 3600:0020.",
       {{"Bullet1.BBS", N}, {"Bullet1.CLR", E}, {"Temp4.CLR", N}}},
      {"the plain combined bulletin, at its last part",
       {"/A", "Bullet1"},
       5000,
       "Runtime error 101 at 3600:0020.",
       {{"Bullet1.BBS", E},
        {"Bullet1.CLR", E},
        {"Temp4.BBS", N},
        {"Temp1.CLR", N},
        {"Temp2.CLR", N},
        {"Temp3.CLR", N},
        {"Temp4.CLR", N}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board board = MakeBoard("disk-full");
    Snapshot earlier = WriteEarlierBulletins(
        board, c.arguments.empty() ? kNormalBulletins
                                   : std::vector<std::string>{"Bullet1.BBS", "Bullet1.CLR"});
    ChildRun run = RunOn(board, c.arguments);
    rlim_t limit = c.limit;
    run.inChild = [limit] { LimitFileSize(limit); };
    ChildResult result = RunVantor(run);
    EXPECT_EQ(result.exitCode, 101) << result.output;
    EXPECT_NE(result.output.find(c.report), std::string::npos) << result.output;
    ExpectContents(earlier, TakeSnapshot(board.text), c.expected);
  }
}

// CI runs as root, whom no permission stops; the runs are made as nobody.
TEST(FaultRun, WriteRefusedEndsWith5AndChangesNothingElse) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the child as user nobody";
  constexpr Holds E = Holds::kEarlier;
  constexpr Holds N = Holds::kNew;
  Expected allEarlier;
  for (const std::string& name : kNormalBulletins) allEarlier[name] = E;
  // The combined bulletin is created before any temporary one is read.
  Expected combinedRefused{{"Bullet1.BBS", E}, {"Bullet1.CLR", E}};
  for (const char* temporary : {"Temp1", "Temp2", "Temp3", "Temp4"}) {
    combinedRefused[temporary + std::string(".BBS")] = N;
    combinedRefused[temporary + std::string(".CLR")] = N;
  }
  const std::vector<std::string> kCombined = {"Bullet1.BBS", "Bullet1.CLR"};
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    const std::vector<std::string>& bulletins;  // with an earlier content
    bool textDirectoryWritable;
    const char* readOnlyBulletin;  // owned by root, mode 0444
    Expected expected;
  } cases[] = {
      {"a text directory nobody may write", {}, kNormalBulletins, false, nullptr, allEarlier},
      {"a first bulletin that may not be written",
       {},
       kNormalBulletins,
       true,
       "MODEM.BBS",
       allEarlier},
      {"a last bulletin that may not be written, all others written",
       {},
       kNormalBulletins,
       true,
       "DOOR.CLR",
       allEarlier},
      {"a combined bulletin that may not be written",
       {"/A", "Bullet1"},
       kCombined,
       true,
       "Bullet1.BBS",
       combinedRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string whyNot;
    Board board = MakeSharedBoard("write-refused", &whyNot);
    if (board.root.empty()) GTEST_SKIP() << "user nobody could not reach the board: " << whyNot;
    Snapshot earlier = WriteEarlierBulletins(board, c.bulletins);
    if (c.textDirectoryWritable) {
      ASSERT_EQ(chown(board.text.c_str(), kNobody, kNobody), 0);
      for (const std::string& name : c.bulletins) {
        std::string path = board.text + "/" + name;
        if (c.readOnlyBulletin != nullptr && name == c.readOnlyBulletin) {
          ASSERT_EQ(chmod(path.c_str(), 0444), 0);
        } else {
          ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
        }
      }
    }
    Snapshot world = TakeSnapshot(board.root);
    ChildRun run = RunOn(board, c.arguments);
    run.inChild = BecomeNobody;
    ChildResult result = RunVantor(run);
    EXPECT_EQ(result.exitCode, 5) << result.output;
    EXPECT_NE(result.output.find("Runtime error 005 at "), std::string::npos) << result.output;
    ExpectContents(earlier, TakeSnapshot(board.text), c.expected);
    Snapshot worldAfter = TakeSnapshot(board.root);
    std::erase_if(world, [](const auto& entry) { return entry.first.starts_with("TEXT/"); });
    std::erase_if(worldAfter, [](const auto& entry) { return entry.first.starts_with("TEXT/"); });
    EXPECT_EQ(worldAfter, world) << "nothing outside the text directory changed";
  }
}

// The log is a pipe fed by the test, so the break surely comes while the
// scan waits for the log: for its next lines, for lines that never come,
// or for the log to be opened at all.
TEST(FaultRun, CtrlCDuringTheScanEndsWith255AndChangesNoBulletin) {
  enum class Host { kGoesOn, kStalls, kNeverOpens };
  const struct {
    const char* what;
    Host host;
    const char* row7;  // what the progress row ends with
  } cases[] = {
      {"lines come after the break", Host::kGoesOn, "Scanning Line Number: 100^C"},
      {"the log's writer stalls", Host::kStalls, "Scanning Line Number: 100^C"},
      {"the log is never opened for writing", Host::kNeverOpens, "^C"},
  };
  signal(SIGPIPE, SIG_IGN);  // the test's writes once the run has ended
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board board = MakeBoard("ctrl-c");
    std::string log = board.logs + "/Callers.Log";
    std::remove(log.c_str());
    ASSERT_EQ(mkfifo(log.c_str(), 0644), 0);
    Snapshot earlier = WriteEarlierBulletins(board, kNormalBulletins);
    std::string lines;
    for (int i = 0; i < 100; ++i) lines += "Caller on Node 1 at 2400 BPS\r\n";
    FifoFeed feed;
    feed.fifo = log;
    feed.signalNumber = SIGINT;
    feed.writerOpens = c.host != Host::kNeverOpens;
    feed.first = lines;
    if (c.host == Host::kGoesOn) feed.after = lines;
    feed.stalls = c.host == Host::kStalls;
    ChildRun run = RunOn(board);
    run.timeoutSeconds = 30;
    run.alongside = [&feed](const RunningChild& child) { FeedFifo(feed, child); };
    ChildResult result = RunVantor(run);

    EXPECT_EQ(result.exitCode, 255) << result.output;
    std::vector<std::string> rows = DumpRows(result.output);
    if (rows.size() < 7) {
      ADD_FAILURE() << "no progress row: " << result.output;
      continue;
    }
    std::string row7 = rows[6];
    EXPECT_EQ(
        row7.substr(row7.size() < std::strlen(c.row7) ? 0 : row7.size() - std::strlen(c.row7)),
        c.row7)
        << result.output;
    EXPECT_EQ(TakeSnapshot(board.text), earlier);
  }
}

}  // namespace
}  // namespace vantor::test
