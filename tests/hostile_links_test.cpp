// Runs of build/vantor as root over a board whose account is hostile: bytes
// that would end a path, its links in the middle of a path and in place of
// the inputs, and the modes of the files it plants as bulletins.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "board_world.h"

namespace vantor::test {
namespace {

constexpr uid_t kBoardUser = 3000;
constexpr gid_t kBoardGroup = 2000;

// A link that the board's account planted.
void PlantForeignLink(const std::string& target, const std::string& link) {
  std::filesystem::remove_all(link);
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0) << link;
  ASSERT_EQ(lchown(link.c_str(), kBoardUser, kBoardGroup), 0) << link;
}

std::string SecretIn(const Board& board) {
  std::string secret = board.root + "/secret";
  WriteWholeFile(secret, "Caller on Node 3 at 1234 BPS\r\n");
  EXPECT_EQ(chmod(secret.c_str(), 0600), 0);
  return secret;
}

mode_t ModeOfFile(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// The node record's text directory is "<board>/secret" and a byte 0: the
// bulletin's name after it must not fall away, leaving that file's path.
TEST(HostileLinks, AByteBelow32InTheTextDirectoryEndsTheRunWith3) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"/A", "Bullet1"}}) {
    SCOPED_TRACE(arguments.empty() ? "normal" : "append");
    Board board = MakeBoard("nul-in-text-directory");
    std::string secret = SecretIn(board);
    WriteWholeFile(board.host + "/SFNODE.DAT", NodeRecord("LOGS\\", secret + std::string(1, '\0')));
    ChildResult result = RunVantor(RunOn(board, arguments));
    EXPECT_EQ(result.exitCode, 3) << result.output;
    EXPECT_NE(result.output.find("Runtime error 003 at "), std::string::npos) << result.output;
    EXPECT_EQ(ReadWholeFile(secret), "Caller on Node 3 at 1234 BPS\r\n");
    EXPECT_EQ(ModeOfFile(secret), S_IFREG | 0600);
  }
}

// The board's account has put its own link to a root-only directory in
// place of the text directory.
TEST(HostileLinks, ATextDirectoryLinkOfAnotherAccountEndsTheRunWith5) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another account";
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    const char* rootsFile;  // already in the root-only directory
  } cases[] = {
      {"a normal run", {}, nullptr},
      {"the bulletin under another letter case", {}, "modem.bbs"},
      {"a temporary bulletin of append mode", {"/A", "Bullet1"}, "Temp1.CLR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board board = MakeBoard("text-directory-link");
    std::string rootOnly = board.root + "/root-only";
    std::filesystem::create_directory(rootOnly);
    ASSERT_EQ(chmod(rootOnly.c_str(), 0700), 0);
    if (c.rootsFile != nullptr) WriteWholeFile(rootOnly + "/" + c.rootsFile, "root's own\r\n");
    Snapshot before = TakeSnapshot(rootOnly);
    PlantForeignLink(rootOnly, board.text);
    ChildResult result = RunVantor(RunOn(board, c.arguments));
    EXPECT_EQ(result.exitCode, 5) << result.output;
    EXPECT_NE(result.output.find("Runtime error 005 at "), std::string::npos) << result.output;
    EXPECT_EQ(TakeSnapshot(rootOnly), before);
  }
}

// SFPATH through a link to a directory that only root may read, whose node
// file names root's own log (its calls would show in the bulletins) and a
// text directory of its own. Walked as every path is, from "/", from the
// start directory or from its drive's root: the board account's link ends
// the run at the change of directory, root's own is followed.
TEST(HostileLinks, AnSfpathLinkOfAnotherAccountEndsTheRunWith5AndReadsNothingBehindIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another account";
  const struct {
    const char* what;
    uid_t linkOwner;
    std::string sfPath;  // "@" stands for the start directory
    bool drive;          // D: mapped to the start directory
  } cases[] = {
      {"the whole of SFPATH", kBoardUser, "@/hostlink", false},
      {"a directory on the way", kBoardUser, "hostlink\\node", false},
      {"under a drive, in another letter case", kBoardUser, "D:\\HOSTLINK", true},
      {"root's own link", 0, "@/hostlink", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board board = MakeBoard("sfpath-link");
    std::string host = board.root + "/root-host";
    for (const char* directory : {"/root-host/node", "/root-logs", "/root-text"}) {
      std::filesystem::create_directories(board.root + directory);
    }
    std::string record = NodeRecord("root-logs\\", "root-text\\");
    WriteWholeFile(host + "/SFNODE.DAT", record);
    WriteWholeFile(host + "/node/SFNODE.DAT", record);
    WriteWholeFile(board.root + "/root-logs/Callers.Log",
                   "Caller on Node 5 at 14400 BPS\r\nExecuted Door Z\r\n");
    for (const char* directory : {"/root-host", "/root-logs", "/root-text"}) {
      ASSERT_EQ(chmod((board.root + directory).c_str(), 0700), 0);
    }
    PlantForeignLink(host, board.root + "/hostlink");
    ASSERT_EQ(lchown((board.root + "/hostlink").c_str(), c.linkOwner, 0), 0);
    ChildRun run = RunOn(board);
    std::string sfPath = c.sfPath;
    if (sfPath[0] == '@') sfPath.replace(0, 1, board.root);
    for (auto& [name, value] : run.environment) {
      if (name == "SFPATH") value = sfPath;
    }
    if (c.drive) run.environment.emplace_back("VANTOR_DRIVES", "D=" + board.root);
    ChildResult result = RunVantor(run);

    if (c.linkOwner == 0) {
      EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
      EXPECT_EQ(TakeSnapshot(board.root + "/root-text").size(), kNormalBulletins.size());
      continue;
    }
    EXPECT_EQ(result.exitCode, 5) << result.output;
    EXPECT_NE(result.output.find("Runtime error 005 at 1300:0030."), std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("Scanning"), std::string::npos) << "the log was read";
    EXPECT_EQ(result.errors, "vantor: cannot change to the directory " + board.root +
                                 "/hostlink: a symbolic link owned by another account\n");
    EXPECT_TRUE(TakeSnapshot(board.root + "/root-text").empty());
    EXPECT_TRUE(TakeSnapshot(board.text).empty());
  }
}

// The inputs through the board account's links: a device that never ends
// and a root-only file whose lines must not reach the bulletins.
TEST(HostileLinks, InputsThroughAnotherAccountsLinkAreRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another account";
  const struct {
    const char* what;
    const char* input;  // below the board's root
    bool device;
    int exitCode;
    const char* shown;
  } cases[] = {
      {"the log as /dev/zero", "LOGS/Callers.Log", true, 5, "Runtime error 005 at "},
      {"the log as a root-only file", "LOGS/Callers.Log", false, 5, "Runtime error 005 at "},
      {"the node file", "host/SFNODE.DAT", false, 1, "Sorry... SFNODE.DAT Was Not Found"},
      {"the settings", "VANTOR.CFG", false, 1, "Sorry... VANTOR.CFG Was Not Found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board board = MakeBoard("foreign-input");
    std::string input = board.root + "/" + c.input;
    std::string secret = SecretIn(board);
    // The root-only file holds what the input would: a run that read it
    // would go through.
    WriteWholeFile(secret, ReadWholeFile(input));
    PlantForeignLink(c.device ? "/dev/zero" : secret, input);
    ChildRun run = RunOn(board);
    run.timeoutSeconds = 20;  // read for ever, /dev/zero would never end
    ChildResult result = RunVantor(run);
    EXPECT_EQ(result.signal, 0) << "killed as hung";
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_NE(result.output.find(c.shown), std::string::npos) << result.output;
    EXPECT_TRUE(TakeSnapshot(board.text).empty()) << "bulletins were written";
  }
}

// A hard link to a set-user-ID program planted as a bulletin (where
// fs.protected_hardlinks is 0 the board's account can make one): the new
// bulletin takes its permissions, never its special bits.
TEST(HostileLinks, AReplacedBulletinNeverGetsSpecialModeBits) {
  Board board = MakeBoard("set-user-id-bulletin");
  std::string program = board.root + "/program";
  WriteWholeFile(program, "#!/bin/sh\n");
  ASSERT_EQ(chmod(program.c_str(), 07755), 0);
  ASSERT_EQ(link(program.c_str(), (board.text + "/MODEM.BBS").c_str()), 0);
  ChildResult result = RunVantor(RunOn(board));
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(ModeOfFile(board.text + "/MODEM.BBS"), S_IFREG | 0755);
  EXPECT_EQ(ModeOfFile(program), S_IFREG | 07755);
  EXPECT_EQ(ReadWholeFile(program), "#!/bin/sh\n");
}

// A bulletin without any write bit is kept read-only on purpose: no run
// replaces it, root's neither. The temporary files of append mode are the
// program's own.
TEST(HostileLinks, AReadOnlyBulletinIsNeverReplaced) {
  const struct {
    const char* file;
    std::vector<std::string> arguments;
    int exitCode;
  } cases[] = {
      {"MODEM.BBS", {}, 5},
      {"Bullet1.CLR", {"/A", "Bullet1"}, 5},  // the combined file
      {"Temp1.BBS", {"/A", "Bullet1"}, geteuid() == 0 ? 0 : 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Board board = MakeBoard("read-only-bulletin");
    std::string file = board.text + "/" + c.file;
    WriteWholeFile(file, "kept\r\n");
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    ChildResult result = RunVantor(RunOn(board, c.arguments));
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    if (c.exitCode == 0) continue;
    EXPECT_NE(result.output.find("Runtime error 005 at "), std::string::npos) << result.output;
    EXPECT_EQ(ReadWholeFile(file), "kept\r\n");
    EXPECT_EQ(ModeOfFile(file), S_IFREG | 0444);
  }
}

// The stat of an exact name that fails (a failing disk) is that error, not
// "file not found".
TEST(HostileLinks, AFailedStatOfAnExactNameEndsWithItsError) {
  Board board = MakeBoard("failing-stat");
  ChildRun run = RunOn(board);
  run.environment.emplace_back("LD_PRELOAD", VANTOR_READDIR_FAULT_SHIM);
  run.environment.emplace_back("VANTOR_TEST_STAT_NAME", "Callers.Log");
  run.environment.emplace_back("VANTOR_TEST_STAT_ERRNO", std::to_string(EIO));
  // A sanitizer build would otherwise refuse a library loaded before it.
  run.environment.emplace_back("ASAN_OPTIONS", "verify_asan_link_order=0");
  ChildResult result = RunVantor(run);
  EXPECT_EQ(result.exitCode, 162) << result.output << result.errors;
  EXPECT_NE(result.output.find("Runtime error 162 at "), std::string::npos) << result.output;
  EXPECT_TRUE(TakeSnapshot(board.text).empty());
}

}  // namespace
}  // namespace vantor::test
