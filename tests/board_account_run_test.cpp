// Runs of build/vantor as root over a board whose SFNODE.DAT belongs to
// the board's account (uid 3000): the run acts as that account, so a node
// record that names root's own directories reaches nothing there, and the
// board's own text directory gets bulletins of the account.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "board_world.h"

namespace vantor::test {
namespace {

constexpr uid_t kBoardUser = 3000;
constexpr gid_t kBoardGroup = 2000;

// Every entry below `directory` with its owner, group and mode.
std::map<std::string, std::string> Owners(const std::string& directory) {
  std::map<std::string, std::string> owners;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    struct stat info {};
    lstat(entry.path().c_str(), &info);
    owners[entry.path().string()] = std::to_string(info.st_uid) + ":" +
                                    std::to_string(info.st_gid) + " " +
                                    std::to_string(info.st_mode);
  }
  return owners;
}

void GiveNodeFileTo(const Board& board, uid_t owner, gid_t group) {
  ASSERT_EQ(chown((board.host + "/SFNODE.DAT").c_str(), owner, group), 0);
}

// The node record names a directory of root's alone, by its absolute path
// or by climbing out of the board, with root's own files in it under other
// letter cases: neither mode, nor the check, changes anything there.
TEST(BoardAccountRun, RootsOwnDirectoriesNamedByTheRecordStayOutOfReach) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the node file to another account";
  const struct {
    const char* what;
    bool absolute;  // else "..\" out of the board
    std::vector<std::string> arguments;
    const char* rootsFile;
  } cases[] = {
      {"a normal run, by the absolute path", true, {}, "modem.bbs"},
      {"an append run, by the absolute path", true, {"/A", "Bullet1"}, "temp1.bbs"},
      {"a normal run, out of the board", false, {}, "modem.bbs"},
      {"an append run, out of the board", false, {"/A", "Bullet1"}, "temp1.bbs"},
      {"the check", true, {"--check"}, "modem.bbs"},
      {"a quiet run, which tells the change as it fails", true, {"--quiet"}, "modem.bbs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string whyNot;
    std::string parent = MakeSharedScratchDirectory("roots-directory", &whyNot);
    if (parent.empty()) GTEST_SKIP() << "another user could not reach the board: " << whyNot;
    std::string rootOnly = parent + "/ROOTONLY";
    std::filesystem::create_directory(rootOnly);
    ASSERT_EQ(chmod(rootOnly.c_str(), 0700), 0);
    WriteWholeFile(rootOnly + "/" + c.rootsFile, "root's own\r\n");
    BoardSetup setup;
    setup.textDirectory = c.absolute ? rootOnly + "/" : "..\\ROOTONLY\\";
    std::filesystem::create_directories(parent + "/board");
    Board board = MakeBoardIn(parent + "/board", setup);
    GiveNodeFileTo(board, kBoardUser, kBoardGroup);
    Snapshot before = TakeSnapshot(rootOnly);
    auto ownersBefore = Owners(rootOnly);
    ChildResult result = RunVantor(RunOn(board, c.arguments));
    EXPECT_EQ(result.exitCode, 5) << result.output << result.errors;
    EXPECT_EQ(TakeSnapshot(rootOnly), before);
    EXPECT_EQ(Owners(rootOnly), ownersBefore);
    // The first thing the run cannot do there is to lock the directory;
    // the check tries a create.
    bool check = !c.arguments.empty() && c.arguments[0] == "--check";
    std::string told = check ? "vantor: cannot replace " + rootOnly
                             : "vantor: running as 3000, the owner of SFNODE.DAT\n"
                               "vantor: cannot lock the directory " +
                                   parent;
    EXPECT_EQ(result.errors.substr(0, told.size()), told);
    EXPECT_NE(result.errors.find("ROOTONLY/"), std::string::npos) << result.errors;
    EXPECT_TRUE(result.errors.ends_with(": Permission denied\n")) << result.errors;
    if (c.arguments.empty() || c.arguments[0] == "/A") {
      EXPECT_NE(result.output.find("Runtime error 005 at 3200:0070."), std::string::npos)
          << result.output;
    }
  }
}

// The board's own text directory, its account's to write: the bulletins
// are written as ever and belong to the account; a node file of root's
// changes nothing.
TEST(BoardAccountRun, TheBoardsOwnTextDirectoryGetsTheAccountsBulletins) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the node file to another account";
  const passwd* nobody = getpwnam("nobody");
  const struct {
    const char* what;
    uid_t owner;
    gid_t group;
    std::vector<std::string> arguments;
  } cases[] = {
      {"an account without a name", kBoardUser, kBoardGroup, {}},
      {"an account without a name, append mode", kBoardUser, kBoardGroup, {"/A", "Bullet1"}},
      {"an account without a name, a quiet run", kBoardUser, kBoardGroup, {"--quiet"}},
      {"a named account", nobody ? nobody->pw_uid : 0, nobody ? nobody->pw_gid : 0, {}},
      {"root's own node file", 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "a named account" && nobody == nullptr) continue;
    std::string whyNot;
    Board board = MakeSharedBoard("own-text-directory", &whyNot);
    if (board.root.empty()) GTEST_SKIP() << "another user could not reach the board: " << whyNot;
    GiveNodeFileTo(board, c.owner, c.group);
    ASSERT_EQ(chown(board.text.c_str(), c.owner, c.group), 0);
    ChildResult result = RunVantor(RunOn(board, c.arguments));
    EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
    const passwd* account = c.owner != 0 ? getpwuid(c.owner) : nullptr;
    std::string name = account != nullptr ? account->pw_name : std::to_string(c.owner);
    bool quiet = !c.arguments.empty() && c.arguments[0] == "--quiet";  // the line only informs
    EXPECT_EQ(result.errors, c.owner == 0 || quiet
                                 ? ""
                                 : "vantor: running as " + name + ", the owner of SFNODE.DAT\n");
    Snapshot written = TakeSnapshot(board.text);
    EXPECT_TRUE(written == CompleteBulletins({}, c.arguments));
    for (const auto& [file, content] : written) {
      struct stat info {};
      ASSERT_EQ(stat((board.text + "/" + file).c_str(), &info), 0) << file;
      EXPECT_EQ(info.st_uid, c.owner) << file;
      EXPECT_EQ(info.st_gid, c.group) << file;
    }
  }
}

// A root without the power to set groups cannot take the account's
// identity: the run ends there, before the record is read (a short one
// would end it with 100), and reads nothing of the board as root.
TEST(BoardAccountRun, AnIdentityThatCannotBeTakenEndsTheRunBeforeTheRecordIsRead) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the node file to another account";
  Board board = MakeBoard("identity-refused");
  WriteWholeFile(board.host + "/SFNODE.DAT", NodeRecord("LOGS\\", "TEXT\\").substr(0, 100));
  GiveNodeFileTo(board, kBoardUser, kBoardGroup);
  ChildRun run = RunOn(board);
  // Gone from the bounding set, the power is not there after the exec.
  run.inChild = [] {
    if (prctl(PR_CAPBSET_DROP, CAP_SETGID, 0, 0, 0) != 0) _exit(125);
  };
  ChildResult result = RunVantor(run);
  if (result.exitCode == 125) GTEST_SKIP() << "this root cannot give up the power to set groups";
  EXPECT_EQ(result.exitCode, 5) << result.output << result.errors;
  EXPECT_NE(result.output.find("Runtime error 005 at 1300:0080."), std::string::npos)
      << result.output;
  EXPECT_EQ(result.errors,
            "vantor: cannot run as 3000, the owner of SFNODE.DAT: Operation not permitted\n");
  EXPECT_TRUE(TakeSnapshot(board.text).empty());
}

}  // namespace
}  // namespace vantor::test
