// Runs of build/vantor over a large callers log killed (SIGKILL) right after
// each change that a whole run makes in the text directory in turn, and at
// random moments before the first, in normal and in append mode. At every
// moment each bulletin, the combined one included, must hold either its
// earlier content or its complete new one: checked after every run, and
// all along by a reader that opens the bulletins in a loop, as the host's
// nodes do when they show them. After every run the new bulletins are the
// first ones of the order they are put in place in, and the rest are the
// earlier ones: none before the set is put in place, all after. A
// temporary bulletin of append mode that a killed run leaves is whole too.
// The history, kept in the text directory, is recorded after the set: it
// is its earlier content or its new one at every moment, and new only
// once every bulletin is.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "board_world.h"
#include "directory_changes.h"

namespace vantor::test {
namespace {

using Clock = std::chrono::steady_clock;

// Runs of each mode killed at a random moment before the first change.
constexpr int kEarlyKills = 4;

// Some megabytes of log: enough for a scan that takes a while.
std::string LargeLog() {
  std::string log;
  const char* lines[] = {
      "Caller on Node 3 at 14400 BPS, error correction\r\n", "Executed Door K, improper return\r\n",
      "Downloaded FILE.ZIP, requested D:\\GAMES\r\n", "New user logged on, ANSI graphics\r\n"};
  for (int i = 0; i < 100000; ++i) log += lines[i % 4];
  return log;
}

const std::string kHistory = "history.jsonl";

// A history of one earlier date.
std::string EarlierHistory() {
  std::string line = "{\"date\":\"2020-01-01\",\"lines\":0,\"counts\":[0";
  for (int k = 2; k <= 84; ++k) line += ",0";
  return line + "],\"cd_rom_total\":0,\"door_total\":0,\"local_logons_counted\":true}\n";
}

// What each watched file holds before every run.
std::string Earlier(const std::string& name) {
  return name == kHistory ? EarlierHistory() : "the earlier " + name + "\r\n";
}

void ReplaceWhole(const std::string& path, const std::string& bytes) {
  WriteWholeFile(path + ".test", bytes);
  std::rename((path + ".test").c_str(), path.c_str());
}

// A mode of the run: its words, the bulletins it writes in the order they
// are put in place, and when a whole run of it changes the text directory.
struct Mode {
  std::vector<std::string> arguments;
  std::vector<std::string> inPlacingOrder;
  double firstChange = -1;  // milliseconds from the start
  int changes = 0;
};

void MeasureWholeRun(const Board& board, Mode& mode) {
  ReplaceWhole(board.text + "/" + kHistory, EarlierHistory());
  DirectoryChanges changes(board.text);
  ChildRun run = RunOn(board, mode.arguments);
  Clock::time_point start = Clock::now();
  run.alongside = [&](const RunningChild& child) {
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(run.timeoutSeconds);
    while (int seen = changes.Await(child.EndDescriptor(), deadline)) {
      if (mode.firstChange < 0) {
        mode.firstChange = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      }
      mode.changes += seen;
    }
  };
  RunVantor(run);
}

// One killed run: its mode and the change it is killed after (0: killed at
// a random moment before the first change).
struct Kill {
  int mode;
  int afterChange;
};

// Runs `mode` and kills it as `plan` says; `where` tells when.
ChildResult KillOneRun(const Board& board, const Mode& mode, const Kill& plan, std::mt19937& random,
                       std::string* where) {
  ChildRun killed = RunOn(board, mode.arguments);
  if (plan.afterChange == 0) {
    // Any moment of the clock before the first write: the point is the
    // moment, not an event.
    int delay =
        static_cast<int>(std::uniform_real_distribution<double>(0, mode.firstChange)(random));
    *where = "at " + std::to_string(delay) + " ms";
    killed.signalAfterMilliseconds = delay;
    return RunVantor(killed);
  }
  // Right after the run's k-th change in the text directory, for every k
  // of the changes a whole run makes, so the kills land among the writes
  // and the renames however fast the machine is.
  *where = "after change " + std::to_string(plan.afterChange);
  DirectoryChanges changes(board.text);
  killed.alongside = [&](const RunningChild& child) {
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(killed.timeoutSeconds);
    int seen = 0;
    while (seen < plan.afterChange) {
      int more = changes.Await(child.EndDescriptor(), deadline);
      if (more == 0) return;
      seen += more;
    }
    kill(child.Pid(), SIGKILL);
  };
  return RunVantor(killed);
}

// Reads the watched files in a loop as the host's nodes show them, from
// its start to Stop, and notes every read that is neither the earlier
// content nor the complete new one.
class ReaderAlong {
 public:
  ReaderAlong(const std::string& directory, const Snapshot& complete)
      : directory_(directory), complete_(complete), thread_([this] { Read(); }) {}
  ~ReaderAlong() { Stop(); }

  void Stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
  }
  long reads = 0, newSeen = 0;
  std::vector<std::string> problems;

 private:
  void Read() {
    while (running_) {
      for (const auto& [name, bytes] : complete_) {
        std::string read = ReadWholeFile(directory_ + "/" + name);
        ++reads;
        if (read == bytes) {
          ++newSeen;
        } else if (read != Earlier(name)) {
          problems.push_back(name + " read with " + std::to_string(read.size()) + " bytes");
        }
      }
    }
  }

  std::string directory_;
  const Snapshot& complete_;
  std::atomic<bool> running_{true};
  std::thread thread_;  // last, so that it starts with the rest in place
};

// The text directory after a killed run: each bulletin of the mode new
// only when those put in place before it are, the history new only once
// every bulletin is, a temporary bulletin whole, and every other file its
// earlier content or its complete new one. Removes what the run left
// besides those; counts the runs that left some bulletins new and the
// hidden names of files being committed.
struct AfterKills {
  int mixed = 0;
  int hiddenNamesLeft = 0;
};

void ExpectWholeAfter(const std::string& text, const Mode& mode, const Snapshot& complete,
                      const Snapshot& temporaries, const std::string& what, AfterKills& tally) {
  Snapshot after = TakeSnapshot(text);
  std::string firstEarlier;
  for (const std::string& name : mode.inPlacingOrder) {
    bool isNew = after[name] == complete.at(name);
    if (isNew && !firstEarlier.empty()) {
      ADD_FAILURE() << name << " is new " << what << ", while " << firstEarlier
                    << " before it is not";
    }
    if (!isNew && firstEarlier.empty()) firstEarlier = name;
  }
  bool recorded = after[kHistory] == complete.at(kHistory);
  EXPECT_FALSE(recorded && !firstEarlier.empty())
      << "the history is recorded " << what << ", while " << firstEarlier << " is not new";
  int fresh = 0;
  for (const auto& [name, bytes] : after) {
    if (temporaries.count(name) != 0) {
      EXPECT_TRUE(bytes == temporaries.at(name)) << name << " " << what << " is not whole";
      std::remove((text + "/" + name).c_str());
    } else if (complete.count(name) == 0) {
      ++tally.hiddenNamesLeft;  // the hidden name of a file being committed
      std::printf("left %s: %s\n", what.c_str(), name.c_str());
      std::remove((text + "/" + name).c_str());
    } else if (bytes == complete.at(name)) {
      if (name != kHistory) ++fresh;
    } else {
      EXPECT_EQ(bytes, Earlier(name)) << name << " " << what;
    }
  }
  if (fresh != 0 && fresh != static_cast<int>(mode.inPlacingOrder.size())) ++tally.mixed;
}

TEST(BrokenOffRun, EveryBulletinIsWholeAtEveryMoment) {
  BoardSetup setup;
  setup.log = LargeLog();
  setup.config += "TRENDS\r\n";
  Board board = MakeBoard("killed", setup);
  const std::string historyOption = "--history=TEXT/" + kHistory;
  std::vector<std::string> normal = kNormalBulletins;
  normal.insert(normal.end(), {"TRENDS.BBS", "TRENDS.CLR"});
  Mode modes[] = {{{historyOption}, normal},
                  {{"/A", "Bullet1", historyOption}, {"Bullet1.BBS", "Bullet1.CLR"}}};
  for (Mode& mode : modes) {
    MeasureWholeRun(board, mode);
    ASSERT_GE(mode.firstChange, 0);
  }
  // The ten bulletins of the normal run, the two combined ones and the
  // history, which both modes record alike; a temporary bulletin holds
  // what its kind's bulletin does.
  Snapshot complete = TakeSnapshot(board.text);
  ASSERT_NE(complete[kHistory], EarlierHistory());
  ASSERT_EQ(complete.size(), normal.size() + 3);
  Snapshot temporaries;
  const char* kinds[] = {"MODEM", "GENERAL", "MESSAGE", "DOOR"};
  for (int kind = 1; kind <= 4; ++kind) {
    for (const char* extension : {".BBS", ".CLR"})
      temporaries["Temp" + std::to_string(kind) + extension] =
          complete[kinds[kind - 1] + std::string(extension)];
  }

  std::vector<Kill> kills;
  for (int m = 0; m < 2; ++m) {
    for (int change = 1; change <= modes[m].changes; ++change) kills.push_back({m, change});
    for (int early = 0; early < kEarlyKills; ++early) kills.push_back({m, 0});
  }
  std::mt19937 random(20251223);
  std::shuffle(kills.begin(), kills.end(), random);
  ReaderAlong reader(board.text, complete);
  AfterKills tally;
  int endedByThemselves = 0;
  for (std::size_t run = 0; run < kills.size(); ++run) {
    for (const auto& [name, bytes] : complete) ReplaceWhole(board.text + "/" + name, Earlier(name));
    std::string where;
    ChildResult result = KillOneRun(board, modes[kills[run].mode], kills[run], random, &where);
    // A kill due after the last write may come when the run has ended by
    // itself, with 0; its files are checked as every other run's.
    if (result.signal != SIGKILL) {
      EXPECT_EQ(result.exitCode, 0) << "run " << run << " ended by itself: " << result.output;
      ++endedByThemselves;
    }
    ExpectWholeAfter(board.text, modes[kills[run].mode], complete, temporaries,
                     "after run " + std::to_string(run) + ", killed " + where, tally);
  }
  reader.Stop();

  EXPECT_TRUE(reader.problems.empty())
      << reader.problems.size()
      << " partial reads, first: " << (reader.problems.empty() ? "" : reader.problems[0]);
  EXPECT_GT(reader.reads, 0);
  EXPECT_LE(endedByThemselves, static_cast<int>(kills.size()) / 2) << "too few runs were killed";
  std::printf(
      "%d runs killed: %d of them with some bulletins new, %d hidden names left; "
      "%ld reads, %ld of new bulletins; %d more ended before their kill\n",
      static_cast<int>(kills.size()) - endedByThemselves, tally.mixed, tally.hiddenNamesLeft,
      reader.reads, reader.newSeen, endedByThemselves);
}

}  // namespace
}  // namespace vantor::test
