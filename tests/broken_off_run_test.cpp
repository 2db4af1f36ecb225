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
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "board_world.h"

namespace vantor::test {
namespace {

using Clock = std::chrono::steady_clock;

// Runs of each mode killed at a random moment before the first change.
constexpr int kEarlyKills = 4;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Some megabytes of log: enough for a scan that takes a while.
std::string LargeLog() {
  std::string log;
  const char* lines[] = {
      "Caller on Node 3 at 14400 BPS, error correction\r\n", "Executed Door K, improper return\r\n",
      "Downloaded FILE.ZIP, requested D:\\GAMES\r\n", "New user logged on, ANSI graphics\r\n"};
  for (int i = 0; i < 100000; ++i) log += lines[i % 4];
  return log;
}

// The first and the last change in the text directory during one whole
// run, in milliseconds from its start, and how many changes it made.
struct WriteWindow {
  double first = -1;
  double last = -1;
  int changes = 0;
};

constexpr std::uint32_t kChanges = IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE;

// The changes that one read of an inotify descriptor gave.
int ChangesIn(const char* events, ssize_t length) {
  int changes = 0;
  for (ssize_t at = 0; at < length;) {
    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
    if ((event->mask & kChanges) != 0) ++changes;
    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
  }
  return changes;
}

WriteWindow WatchOneRun(const Board& board, const std::vector<std::string>& arguments) {
  int watch = inotify_init1(IN_NONBLOCK);
  inotify_add_watch(watch, board.text.c_str(), kChanges);
  WriteWindow window;
  std::atomic<bool> done{false};
  Clock::time_point start = Clock::now();
  std::thread watcher([&] {
    alignas(inotify_event) char events[4096];
    while (!done) {
      if (ssize_t length = read(watch, events, sizeof events); length > 0) {
        double at = MillisecondsSince(start);
        if (window.first < 0) window.first = at;
        window.last = at;
        window.changes += ChangesIn(events, length);
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    }
  });
  RunVantor(RunOn(board, arguments));
  done = true;
  watcher.join();
  close(watch);
  return window;
}

void ReplaceWhole(const std::string& path, const std::string& bytes) {
  WriteWholeFile(path + ".test", bytes);
  std::rename((path + ".test").c_str(), path.c_str());
}

std::string Earlier(const std::string& name) { return "the earlier " + name + "\r\n"; }

struct Mode {
  std::vector<std::string> arguments;
  std::vector<std::string> inPlacingOrder;  // the bulletins the mode writes
  WriteWindow window;
};

// One killed run: its mode and the change it is killed after (0: killed at
// a random moment before the first change).
struct Kill {
  int mode;
  int afterChange;
};

// A history of one earlier date.
std::string EarlierHistory() {
  std::string line = "{\"date\":\"2020-01-01\",\"lines\":0,\"counts\":[0";
  for (int k = 2; k <= 84; ++k) line += ",0";
  return line + "],\"cd_rom_total\":0,\"door_total\":0,\"local_logons_counted\":true}\n";
}

TEST(BrokenOffRun, EveryBulletinIsWholeAtEveryMoment) {
  BoardSetup setup;
  setup.log = LargeLog();
  setup.config += "TRENDS\r\n";
  Board board = MakeBoard("killed", setup);
  const std::string history = board.text + "/history.jsonl";
  const std::string historyOption = "--history=TEXT/history.jsonl";
  std::vector<std::string> normal = kNormalBulletins;
  normal.insert(normal.end(), {"TRENDS.BBS", "TRENDS.CLR"});
  Mode modes[] = {{{historyOption}, normal, {}},
                  {{"/A", "Bullet1", historyOption}, {"Bullet1.BBS", "Bullet1.CLR"}, {}}};
  for (Mode& mode : modes) {
    ReplaceWhole(history, EarlierHistory());
    mode.window = WatchOneRun(board, mode.arguments);
    ASSERT_GE(mode.window.first, 0);
  }
  // The ten bulletins of the normal run and the two combined ones; a
  // temporary bulletin holds what its kind's bulletin does. Both modes
  // record the same line.
  Snapshot complete = TakeSnapshot(board.text);
  ASSERT_NE(complete["history.jsonl"], EarlierHistory());
  std::vector<std::string> watched = normal;
  watched.insert(watched.end(), {"Bullet1.BBS", "Bullet1.CLR"});
  ASSERT_EQ(complete.size(), watched.size() + 1);  // and the history
  const char* kinds[] = {"MODEM", "GENERAL", "MESSAGE", "DOOR"};
  std::map<std::string, std::string> temporaries;
  for (int kind = 1; kind <= 4; ++kind) {
    for (const char* extension : {".BBS", ".CLR"})
      temporaries["Temp" + std::to_string(kind) + extension] =
          complete[kinds[kind - 1] + std::string(extension)];
  }

  watched.push_back("history.jsonl");
  std::atomic<bool> running{true};
  std::atomic<long> reads{0}, newSeen{0};
  std::mutex problemsLock;
  std::vector<std::string> problems;
  std::thread reader([&] {
    while (running) {
      for (const std::string& name : watched) {
        std::string bytes = ReadWholeFile(board.text + "/" + name);
        ++reads;
        if (bytes == complete[name]) {
          ++newSeen;
        } else if (bytes != (name == "history.jsonl" ? EarlierHistory() : Earlier(name))) {
          std::lock_guard<std::mutex> hold(problemsLock);
          problems.push_back(name + " read with " + std::to_string(bytes.size()) + " bytes");
        }
      }
    }
  });

  std::vector<Kill> kills;
  for (int m = 0; m < 2; ++m) {
    for (int change = 1; change <= modes[m].window.changes; ++change) kills.push_back({m, change});
    for (int early = 0; early < kEarlyKills; ++early) kills.push_back({m, 0});
  }
  std::mt19937 random(20251223);
  std::shuffle(kills.begin(), kills.end(), random);
  const int kRuns = static_cast<int>(kills.size());
  int temporariesLeft = 0;
  int runsMixed = 0;
  int runsEndedByThemselves = 0;
  for (int run = 0; run < kRuns; ++run) {
    const Mode& mode = modes[kills[run].mode];
    for (const std::string& name : watched) {
      ReplaceWhole(board.text + "/" + name,
                   name == "history.jsonl" ? EarlierHistory() : Earlier(name));
    }
    // Most runs are killed while the bulletins are written: right after
    // the run's k-th change in the text directory, for every k of the
    // changes a whole run makes, so the kills land among the writes and
    // the renames however fast the machine is. The others are killed at
    // any moment before the first write.
    ChildRun killed = RunOn(board, mode.arguments);
    std::string pidFile = board.root + "/killed.pid";
    std::remove(pidFile.c_str());
    killed.inChild = [pidFile] { WritePidFile(pidFile); };
    std::string where;
    std::atomic<bool> ended{false};
    std::thread killer;
    if (kills[run].afterChange != 0) {
      int killAfter = kills[run].afterChange;
      where = "after change " + std::to_string(killAfter);
      int watch = inotify_init1(IN_NONBLOCK);
      inotify_add_watch(watch, board.text.c_str(), kChanges);
      killer = std::thread([&, watch, killAfter, pidFile] {
        pid_t child = 0;
        int seen = 0;
        alignas(inotify_event) char events[4096];
        while (!ended && seen < killAfter) {
          if (ssize_t length = read(watch, events, sizeof events); length > 0) {
            seen += ChangesIn(events, length);
          } else {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
          }
        }
        if (!ended && (child = AwaitPidFile(pidFile)) > 0) kill(child, SIGKILL);
        close(watch);
      });
    } else {
      int delay =
          static_cast<int>(std::uniform_real_distribution<double>(0, mode.window.first)(random));
      where = "at " + std::to_string(delay) + " ms";
      killed.signalAfterMilliseconds = delay;
    }
    ChildResult result = RunVantor(killed);
    ended = true;
    if (killer.joinable()) killer.join();
    // A kill due after the last write may come when the run has ended by
    // itself, with 0; its files are checked as every other run's.
    if (result.signal != SIGKILL) {
      EXPECT_EQ(result.exitCode, 0) << "run " << run << " ended by itself: " << result.output;
      ++runsEndedByThemselves;
    }

    int fresh = 0;
    Snapshot after = TakeSnapshot(board.text);
    std::string firstEarlier;
    for (const std::string& name : mode.inPlacingOrder) {
      bool isNew = after[name] == complete[name];
      if (isNew && !firstEarlier.empty()) {
        ADD_FAILURE() << name << " is new after run " << run << ", killed " << where << ", while "
                      << firstEarlier << " before it is not";
      }
      if (!isNew && firstEarlier.empty()) firstEarlier = name;
    }
    bool recorded = after["history.jsonl"] == complete["history.jsonl"];
    EXPECT_FALSE(recorded && !firstEarlier.empty())
        << "the history is recorded after run " << run << ", killed " << where << ", while "
        << firstEarlier << " is not new";
    for (const auto& [name, bytes] : after) {
      std::string what = name + " after run " + std::to_string(run) + ", killed " + where;
      if (temporaries.count(name) != 0) {
        EXPECT_TRUE(bytes == temporaries[name]) << what << " is not whole";
        std::remove((board.text + "/" + name).c_str());
      } else if (complete.count(name) == 0) {
        ++temporariesLeft;  // the hidden name of a file being committed
        std::printf("left after run %d: %s\n", run, name.c_str());
        std::remove((board.text + "/" + name).c_str());
      } else if (bytes == complete[name]) {
        if (name != "history.jsonl") ++fresh;
      } else {
        EXPECT_EQ(bytes, name == "history.jsonl" ? EarlierHistory() : Earlier(name)) << what;
      }
    }
    if (fresh != 0 && fresh != static_cast<int>(mode.inPlacingOrder.size())) ++runsMixed;
  }
  running = false;
  reader.join();

  EXPECT_TRUE(problems.empty()) << problems.size() << " partial reads, first: "
                                << (problems.empty() ? "" : problems[0]);
  EXPECT_GT(reads.load(), 0);
  EXPECT_LE(runsEndedByThemselves, kRuns / 2) << "too few runs were killed";
  std::printf(
      "%d runs killed: %d of them with some bulletins new, %d hidden names left; "
      "%ld reads, %ld of new bulletins; %d more ended before their kill\n",
      kRuns - runsEndedByThemselves, runsMixed, temporariesLeft, reads.load(), newSeen.load(),
      runsEndedByThemselves);
}

}  // namespace
}  // namespace vantor::test
