// A board of its own for one child run of build/vantor: a start directory
// holding VANTOR.CFG, the host's directory with SFNODE.DAT, the callers log
// and the text directory, all made fresh for the test.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"

namespace vantor::test {

constexpr uid_t kNobody = 65534;

struct BoardSetup {
  std::string logDirectory = "LOGS\\";   // as the node record holds it
  std::string textDirectory = "TEXT\\";  // as the node record holds it
  std::string config = "Y\r\nMODEM\r\nGENERAL\r\nMESSAGE\r\nDOOR\r\n";
  std::string log = "Caller on Node 3 at 2400 BPS\r\nExecuted Door A\r\nLocal Log On, Node 1\r\n";
};

struct Board {
  std::string root;  // the start directory
  std::string host;  // SFPATH: holds SFNODE.DAT
  std::string logs;  // the log directory as a POSIX path
  std::string text;  // the text directory as a POSIX path
};

// A board in `root`, an empty directory.
inline Board MakeBoardIn(const std::string& root, const BoardSetup& setup = {}) {
  Board board;
  board.root = root;
  board.host = board.root + "/host";
  board.logs = board.root + "/LOGS";
  board.text = board.root + "/TEXT";
  for (const std::string* directory : {&board.host, &board.logs, &board.text})
    std::filesystem::create_directories(*directory);
  WriteWholeFile(board.host + "/SFNODE.DAT", NodeRecord(setup.logDirectory, setup.textDirectory));
  WriteWholeFile(board.logs + "/Callers.Log", setup.log);
  WriteWholeFile(board.root + "/VANTOR.CFG", setup.config);
  for (const std::string* directory : {&board.host, &board.logs, &board.text})
    chmod(directory->c_str(), 0755);
  return board;
}

inline Board MakeBoard(const std::string& name, const BoardSetup& setup = {}) {
  return MakeBoardIn(MakeScratchDirectory(name), setup);
}

// A board that a child run as another user can reach, or none (empty root)
// with the reason in `*whyNot`.
inline Board MakeSharedBoard(const std::string& name, std::string* whyNot,
                             const BoardSetup& setup = {}) {
  std::string root = MakeSharedScratchDirectory(name, whyNot);
  if (root.empty()) return {};
  return MakeBoardIn(root, setup);
}

// The whole environment of a run: no drive table but the board's own. A
// board in the shared root is run with the shared copy of the program.
inline ChildRun RunOn(const Board& board, std::vector<std::string> arguments = {}) {
  ChildRun run;
  run.arguments = std::move(arguments);
  run.directory = board.root;
  run.environment = {{"PATH", "/usr/bin:/bin"}, {"HOME", board.root}, {"SFPATH", board.host}};
  if (board.root.find("/vantor-shared-") != std::string::npos) run.executable = SharedVantorExe();
  return run;
}

// Every file below `directory` by its relative path, with its content.
using Snapshot = std::map<std::string, std::string>;

inline Snapshot TakeSnapshot(const std::string& directory) {
  Snapshot files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    std::string relative = entry.path().lexically_relative(directory).string();
    files[relative] = entry.is_regular_file() && !entry.is_symlink()
                          ? ReadWholeFile(entry.path().string())
                          : std::string("<not a regular file>");
  }
  return files;
}

// What a run that goes through writes into the text directory, from a board
// made the same way: the complete new content of every bulletin.
inline Snapshot CompleteBulletins(const BoardSetup& setup, std::vector<std::string> arguments) {
  Board board = MakeBoard("complete-bulletins", setup);
  ChildResult result = RunVantor(RunOn(board, std::move(arguments)));
  if (result.exitCode != 0) return {{"<run failed>", result.output}};
  return TakeSnapshot(board.text);
}

// Marks each named bulletin with an earlier content of its own.
inline Snapshot WriteEarlierBulletins(const Board& board, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    WriteWholeFile(board.text + "/" + name, "the earlier " + name + "\r\n");
  return TakeSnapshot(board.text);
}

inline const std::vector<std::string> kNormalBulletins = {
    "MODEM.BBS",   "MODEM.CLR",   "GENERAL.BBS", "GENERAL.CLR",
    "MESSAGE.BBS", "MESSAGE.CLR", "DOOR.BBS",    "DOOR.CLR"};

// Run in the child before exec: the run is made by user nobody.
inline void BecomeNobody() {
  if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(125);
}

}  // namespace vantor::test
