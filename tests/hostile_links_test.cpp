// Runs of build/vantor as root over a board whose account is hostile: bytes
// that would end a path, its links in the middle of a path and in place of
// the inputs, its hard links of root's links and files, and the modes of
// the files it plants as bulletins.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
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

// A host directory that only root may read, root-host (and root-host/node),
// whose node file names root's own log (its calls would show in the
// bulletins) and a text directory of its own, root-logs and root-text, all
// below the board's start directory.
void MakeRootsHost(const Board& board) {
  for (const char* directory : {"/root-host/node", "/root-logs", "/root-text"}) {
    std::filesystem::create_directories(board.root + directory);
  }
  std::string record = NodeRecord("root-logs\\", "root-text\\");
  WriteWholeFile(board.root + "/root-host/SFNODE.DAT", record);
  WriteWholeFile(board.root + "/root-host/node/SFNODE.DAT", record);
  WriteWholeFile(board.root + "/root-logs/Callers.Log",
                 "Caller on Node 5 at 14400 BPS\r\nExecuted Door Z\r\n");
  for (const char* directory : {"/root-host", "/root-logs", "/root-text"}) {
    ASSERT_EQ(chmod((board.root + directory).c_str(), 0700), 0);
  }
}

// The run's environment with SFPATH set to `sfPath` ("@" stands for the
// start directory), and the drive D: mapped to the start directory.
ChildRun RunWithSfpath(const Board& board, std::string sfPath, bool drive) {
  ChildRun run = RunOn(board);
  if (sfPath[0] == '@') sfPath.replace(0, 1, board.root);
  for (auto& [name, value] : run.environment) {
    if (name == "SFPATH") value = sfPath;
  }
  if (drive) run.environment.emplace_back("VANTOR_DRIVES", "D=" + board.root);
  return run;
}

// SFPATH through a link to a directory that only root may read, whose node
// file names root's own log and text directory. Walked as every path is,
// from "/", from the start directory or from its drive's root: the board
// account's link ends the run at the change of directory, root's own is
// followed.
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
    MakeRootsHost(board);
    PlantForeignLink(board.root + "/root-host", board.root + "/hostlink");
    ASSERT_EQ(lchown((board.root + "/hostlink").c_str(), c.linkOwner, 0), 0);
    ChildResult result = RunVantor(RunWithSfpath(board, c.sfPath, c.drive));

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

// The history of --history as the board account's link to a root-only
// file is refused at its read, before anything is written; the account's
// own file there is read and replaced as a bulletin of its is.
TEST(HostileLinks, AHistoryThroughAnotherAccountsLinkIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another account";
  Board board = MakeBoard("foreign-history");
  std::string secret = SecretIn(board);
  WriteWholeFile(secret, "");
  std::string history = board.root + "/history.jsonl";
  PlantForeignLink(secret, history);
  ChildResult result = RunVantor(RunOn(board, {"--history=history.jsonl"}));
  EXPECT_EQ(result.exitCode, 5) << result.output;
  EXPECT_NE(result.output.find("Runtime error 005 at 2400:0010."), std::string::npos)
      << result.output;
  EXPECT_TRUE(TakeSnapshot(board.text).empty()) << "bulletins were written";
  EXPECT_EQ(ReadWholeFile(secret), "");

  std::filesystem::remove(history);
  WriteWholeFile(history, "");
  ASSERT_EQ(chown(history.c_str(), kBoardUser, kBoardGroup), 0);
  result = RunVantor(RunOn(board, {"--history=history.jsonl"}));
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(ReadWholeFile(history).find("{\"date\":"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(lstat(history.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_gid, kBoardGroup);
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

// Run in a child: the child is the board's account from then on.
void BecomeTheBoardsAccount() {
  if (setgroups(0, nullptr) != 0 || setgid(kBoardGroup) != 0 || setuid(kBoardUser) != 0) {
    _exit(125);
  }
}

// Gives `existing` the name `name` as the board's account does, in place of
// its own entry there (a file or an empty directory): a hard link of the
// entry itself, so of a symbolic link the link (linkat without
// AT_SYMLINK_FOLLOW), or, `move`, the entry renamed.
void AsTheBoardsAccount(const std::string& existing, const std::string& name, bool move = false) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    BecomeTheBoardsAccount();
    std::remove(name.c_str());
    int done = move ? rename(existing.c_str(), name.c_str())
                    : linkat(AT_FDCWD, existing.c_str(), AT_FDCWD, name.c_str(), 0);
    _exit(done == 0 ? 0 : errno);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << name;
  ASSERT_EQ(WEXITSTATUS(status), 0) << name << ": " << std::strerror(WEXITSTATUS(status));
}

// Root's things as every system has them: a root-only file and a
// root-only directory, and root's links to them in a directory of root's,
// rootside, below the board's start directory.
struct RootsSide {
  std::string secret;         // mode 0600
  std::string secretLink;     // rootside/secret -> secret
  std::string directory;      // root-only and empty, mode 0700
  std::string directoryLink;  // rootside/root-only -> root-only
};

RootsSide MakeRootsSide(const Board& board, const std::string& secretBytes) {
  RootsSide side;
  side.secret = board.root + "/secret";
  side.directory = board.root + "/root-only";
  std::string links = board.root + "/rootside";
  side.secretLink = links + "/secret";
  side.directoryLink = links + "/root-only";
  WriteWholeFile(side.secret, secretBytes);
  EXPECT_EQ(chmod(side.secret.c_str(), 0600), 0);
  std::filesystem::create_directories(side.directory);
  EXPECT_EQ(chmod(side.directory.c_str(), 0700), 0);
  std::filesystem::create_directories(links);
  EXPECT_EQ(symlink(side.secret.c_str(), side.secretLink.c_str()), 0);
  EXPECT_EQ(symlink(side.directory.c_str(), side.directoryLink.c_str()), 0);
  return side;
}

// The board's account owns the start, host, log and text directories.
void GiveTheBoardItsDirectories(const Board& board) {
  for (const std::string& directory : {board.root, board.host, board.logs, board.text})
    ASSERT_EQ(chown(directory.c_str(), kBoardUser, kBoardGroup), 0) << directory;
}

constexpr const char* kForeignDirectoryWords =
    "a link or hard link in a directory of another account";

// fs.protected_hardlinks at 0, as some systems leave it: the board's account
// may then give a second name to any file or link it can reach. The
// setting is held under a lock (flock on it) from its change to its
// restoring, so that two tests at once never take each other's 0 for the
// value to restore; TearDown restores it on every path.
class HardLinkedBoard : public ::testing::Test {
 protected:
  static constexpr const char* kSetting = "/proc/sys/fs/protected_hardlinks";

  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to set " << kSetting << " and run uid 3000";
    setting_ = open(kSetting, O_RDWR | O_CLOEXEC);
    if (setting_ < 0) GTEST_SKIP() << kSetting << " cannot be set here: " << std::strerror(errno);
    if (flock(setting_, LOCK_EX) != 0) GTEST_SKIP() << "no lock on " << kSetting;
    char value[16] = {};
    ssize_t length = pread(setting_, value, sizeof value - 1, 0);
    if (length <= 0) GTEST_SKIP() << kSetting << " cannot be read: " << std::strerror(errno);
    saved_.assign(value, static_cast<std::size_t>(length));
    if (pwrite(setting_, "0\n", 2, 0) != 2) {
      GTEST_SKIP() << kSetting << " cannot be set here: " << std::strerror(errno);
    }
    changed_ = true;
    if (SharedScratchRoot().path.empty()) {
      GTEST_SKIP() << "the board's account could not reach a board: " << SharedScratchRoot().whyNot;
    }
  }

  void TearDown() override {
    if (changed_) {
      EXPECT_EQ(pwrite(setting_, saved_.data(), saved_.size(), 0),
                static_cast<ssize_t>(saved_.size()))
          << kSetting << " not restored to " << saved_;
      changed_ = false;
    }
    if (setting_ >= 0) close(setting_);  // and the lock with it
    setting_ = -1;
  }

 private:
  int setting_ = -1;
  bool changed_ = false;
  std::string saved_;
};

// A board in the shared scratch root, which SetUp found.
Board SharedBoard(const std::string& name) {
  std::string whyNot;
  Board board = MakeSharedBoard(name, &whyNot);
  EXPECT_FALSE(board.root.empty()) << whyNot;
  return board;
}

// The board's account gives root's link to a root file, root's link to a
// root-only directory or a root-only file a name of its own, in its own
// directories, where the run uses them: each ends the run as a refused
// link does, and nothing of root's is read or written. The inputs are
// read by the dry runs too, whose reports would show what they read.
TEST_F(HardLinkedBoard, RootsLinksAndFilesUnderTheBoardsNamesEndTheRunAsARefusedLink) {
  enum class Given { kSecretLink, kDirectoryLink, kSecret };
  const struct {
    const char* what;
    std::string secretBytes;
    Given given;
    const char* placed;  // below the board's start directory
    bool input;          // read by the dry runs as well
    int exitCode;
    const char* shown;
  } cases[] = {
      {"root's link to a root file as a bulletin", "root's own\n", Given::kSecretLink,
       "TEXT/MODEM.BBS", false, 5, "Runtime error 005 at "},
      {"root's link to a root-only directory as the text directory", "", Given::kDirectoryLink,
       "TEXT", false, 5, "Runtime error 005 at "},
      {"a root-only node record as SFNODE.DAT", NodeRecord("LOGS\\", "SECRET\\"), Given::kSecret,
       "host/SFNODE.DAT", true, 1, "Sorry... SFNODE.DAT Was Not Found"},
      {"root-only settings as VANTOR.CFG", "Y\r\nSECRET1\r\nSECRET2\r\nSECRET3\r\nSECRET4\r\n",
       Given::kSecret, "VANTOR.CFG", true, 1, "Sorry... VANTOR.CFG Was Not Found"},
      {"a root-only log as Callers.Log", "Caller on Node 5 at 14400 BPS\r\nSECRET\r\n",
       Given::kSecret, "LOGS/Callers.Log", true, 5, "Runtime error 005 at "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board board = SharedBoard("hard-linked-board");
    if (board.root.empty()) return;
    RootsSide side = MakeRootsSide(board, c.secretBytes);
    GiveTheBoardItsDirectories(board);
    const std::string& given = c.given == Given::kSecretLink      ? side.secretLink
                               : c.given == Given::kDirectoryLink ? side.directoryLink
                                                                  : side.secret;
    ASSERT_NO_FATAL_FAILURE(AsTheBoardsAccount(given, board.root + "/" + c.placed));
    std::vector<std::vector<std::string>> runs = {{}};
    if (c.input) runs.insert(runs.end(), {{"--json"}, {"--check"}});
    for (const std::vector<std::string>& arguments : runs) {
      SCOPED_TRACE(arguments.empty() ? "a run" : arguments[0]);
      ChildResult result = RunVantor(RunOn(board, arguments));
      EXPECT_EQ(result.exitCode, c.exitCode) << result.output << result.errors;
      if (arguments.empty()) {
        EXPECT_NE(result.output.find(c.shown), std::string::npos) << result.output;
      }
      EXPECT_NE(result.errors.find(kForeignDirectoryWords), std::string::npos) << result.errors;
      EXPECT_EQ((result.output + result.errors).find("SECRET"), std::string::npos)
          << "root's file was read";
    }
    EXPECT_TRUE(ReadWholeFile(side.secret) == c.secretBytes) << "root's file was written";
    EXPECT_EQ(ModeOfFile(side.secret), S_IFREG | 0600);
    EXPECT_EQ(Entries(side.directory), std::set<std::string>{}) << "written into root's directory";
    if (c.input) {
      EXPECT_EQ(Entries(board.text), std::set<std::string>{}) << "bulletins were written";
    }
  }
}

// SFPATH through root's link to its host directory (whose node file names
// root's own log and text directory), under a name that the board's account
// gave it in its own start directory: as the whole value, as a directory on
// the way, or under a drive. The walk ends there, at the change of
// directory, as at a link of that account.
TEST_F(HardLinkedBoard, AnSfpathThroughRootsLinkInADirectoryOfTheBoardEndsTheRunWith5) {
  const struct {
    const char* what;
    std::string sfPath;  // "@" stands for the start directory
    bool drive;          // D: mapped to the start directory
  } cases[] = {
      {"the whole of SFPATH", "@/hostlink", false},
      {"a directory on the way", "hostlink\\node", false},
      {"under a drive, in another letter case", "D:\\HOSTLINK", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board board = SharedBoard("hard-linked-sfpath");
    if (board.root.empty()) return;
    MakeRootsHost(board);
    std::string rootsLink = board.root + "/rootside/host";
    std::filesystem::create_directories(board.root + "/rootside");
    ASSERT_EQ(symlink((board.root + "/root-host").c_str(), rootsLink.c_str()), 0);
    GiveTheBoardItsDirectories(board);
    ASSERT_NO_FATAL_FAILURE(AsTheBoardsAccount(rootsLink, board.root + "/hostlink"));
    ChildResult result = RunVantor(RunWithSfpath(board, c.sfPath, c.drive));
    EXPECT_EQ(result.exitCode, 5) << result.output;
    EXPECT_NE(result.output.find("Runtime error 005 at 1300:0030."), std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("Scanning"), std::string::npos) << "the log was read";
    EXPECT_EQ(result.errors, "vantor: cannot change to the directory " + board.root +
                                 "/hostlink: " + kForeignDirectoryWords + "\n");
    EXPECT_EQ(Entries(board.root + "/root-text"), std::set<std::string>{});
    EXPECT_EQ(Entries(board.text), std::set<std::string>{});
  }
}

// SFPATH through the operator's own link, in a directory of root's, to the
// board's host directory, whose node file belongs to the board's account
// and names root's own log and text directory: the link is followed, and
// the run takes the account's identity at the node file, so that it
// reaches nothing of root's from there on.
TEST(HostileLinks, AnSfpathToTheBoardsNodeFileRunsAsTheBoardsAccountFromThere) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the node file to another account";
  std::string whyNot;
  Board board = MakeSharedBoard("sfpath-identity", &whyNot);
  if (board.root.empty()) GTEST_SKIP() << "another user could not reach the board: " << whyNot;
  MakeRootsHost(board);
  std::filesystem::create_directories(board.root + "/rootside");
  ASSERT_EQ(symlink(board.host.c_str(), (board.root + "/rootside/host").c_str()), 0);
  WriteWholeFile(board.host + "/SFNODE.DAT", NodeRecord("root-logs\\", "root-text\\"));
  ASSERT_EQ(chown((board.host + "/SFNODE.DAT").c_str(), kBoardUser, kBoardGroup), 0);
  GiveTheBoardItsDirectories(board);
  ChildResult result = RunVantor(RunWithSfpath(board, "@/rootside/host", false));
  EXPECT_EQ(result.exitCode, 5) << result.output << result.errors;
  EXPECT_EQ(result.output.find("Scanning"), std::string::npos) << "root's log was read";
  const std::string told = "vantor: running as 3000, the owner of SFNODE.DAT\n";
  EXPECT_EQ(result.errors.substr(0, told.size()), told);
  EXPECT_TRUE(result.errors.ends_with("/root-logs/Callers.Log: Permission denied\n"))
      << result.errors;
  EXPECT_EQ(Entries(board.root + "/root-text"), std::set<std::string>{});
  EXPECT_EQ(Entries(board.text), std::set<std::string>{});
}

// The operator keeps its bulletins in kept/ through its own link
// TEXT/MODEM.BBS -> ../kept/MODEM.BBS, in a text directory of root that
// the board's group may write: followed there. The board's account moves
// that link into a directory of its own, bbs/, and names bbs/ as the text
// directory, where the same text leads to another root file, beside bbs/:
// the link is refused there, and neither file changes.
TEST(HostileLinks, TheOperatorsRelativeLinkMovedIntoADirectoryOfTheBoardIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the board's account as uid 3000";
  std::string whyNot;
  Board board = MakeSharedBoard("moved-link/srv", &whyNot);
  if (board.root.empty()) GTEST_SKIP() << "another user could not reach the board: " << whyNot;
  const std::string top = board.root.substr(0, board.root.rfind('/'));
  for (const char* directory : {"/kept", "/bbs"}) {
    std::filesystem::create_directories(top + directory);
  }
  std::filesystem::create_directories(board.root + "/kept");
  WriteWholeFile(board.root + "/kept/MODEM.BBS", "the earlier bulletin\r\n");
  WriteWholeFile(top + "/kept/MODEM.BBS", "root's own\r\n");
  ASSERT_EQ(chmod((top + "/kept/MODEM.BBS").c_str(), 0600), 0);
  ASSERT_EQ(chown(board.text.c_str(), 0, kBoardGroup), 0);
  ASSERT_EQ(chmod(board.text.c_str(), 0775), 0);
  ASSERT_EQ(chown((top + "/bbs").c_str(), kBoardUser, kBoardGroup), 0);
  ASSERT_EQ(symlink("../kept/MODEM.BBS", (board.text + "/MODEM.BBS").c_str()), 0);

  ChildResult inPlace = RunVantor(RunOn(board));
  EXPECT_EQ(inPlace.exitCode, 0) << inPlace.output << inPlace.errors;
  EXPECT_EQ(ReadWholeFile(board.root + "/kept/MODEM.BBS"), CompleteBulletins({}, {})["MODEM.BBS"]);

  const std::string kept = ReadWholeFile(board.root + "/kept/MODEM.BBS");
  ASSERT_NO_FATAL_FAILURE(
      AsTheBoardsAccount(board.text + "/MODEM.BBS", top + "/bbs/MODEM.BBS", true));
  WriteWholeFile(board.host + "/SFNODE.DAT", NodeRecord("LOGS\\", top + "/bbs/"));
  ChildResult moved = RunVantor(RunOn(board));
  EXPECT_EQ(moved.exitCode, 5) << moved.output;
  EXPECT_NE(moved.errors.find(top + "/bbs/MODEM.BBS: " + kForeignDirectoryWords), std::string::npos)
      << moved.errors;
  EXPECT_EQ(ReadWholeFile(top + "/kept/MODEM.BBS"), "root's own\r\n");
  EXPECT_EQ(ModeOfFile(top + "/kept/MODEM.BBS"), S_IFREG | 0600);
  EXPECT_TRUE(ReadWholeFile(board.root + "/kept/MODEM.BBS") == kept);
}

// The board's account changes what the text directory's name leads to
// between the run's lock and its first file (the run is held there by a
// preloaded flock that waits on a FIFO): every file still goes into the
// directory that was locked, or the run ends when that one is gone.
TEST(HostileLinks, AfterTheLockOnlyTheLockedTextDirectoryIsWritten) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as the board's account";
  const struct {
    const char* what;
    bool keepLocked;  // the locked directory is renamed away, not removed
    int exitCode;
    const char* report;
  } cases[] = {
      {"removed and made again", false, 3, "Runtime error 003 at 3200:0010."},
      {"renamed away and made again", true, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string whyNot;
    Board board = MakeSharedBoard("text-directory-after-lock", &whyNot);
    if (board.root.empty()) GTEST_SKIP() << whyNot;
    ASSERT_EQ(chown(board.root.c_str(), kBoardUser, kBoardGroup), 0);
    std::string fifo = board.root + "/after-lock";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(chown(fifo.c_str(), kBoardUser, kBoardGroup), 0);
    std::string locked = board.root + "/TEXT.locked";

    pid_t attacker = fork();
    ASSERT_GE(attacker, 0);
    if (attacker == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(kBoardGroup) != 0 || setuid(kBoardUser) != 0)
        _exit(125);
      int go = open(fifo.c_str(), O_WRONLY);  // until the run holds its lock
      bool changed = c.keepLocked ? rename(board.text.c_str(), locked.c_str()) == 0
                                  : rmdir(board.text.c_str()) == 0;
      changed = changed && mkdir(board.text.c_str(), 0755) == 0;
      _exit(go >= 0 && write(go, "x", 1) == 1 && changed ? 0 : 1);
    }
    ChildRun run = RunOn(board);
    run.environment.emplace_back("LD_PRELOAD", VANTOR_LOCK_PAUSE_SHIM);
    run.environment.emplace_back("VANTOR_TEST_PAUSE_AFTER_LOCK", fifo);
    // A sanitizer build would otherwise refuse a library loaded before it.
    run.environment.emplace_back("ASAN_OPTIONS", "verify_asan_link_order=0");
    run.timeoutSeconds = 20;
    ChildResult result = RunVantor(run);
    int status = 0;
    if (waitpid(attacker, &status, WNOHANG) == 0) {
      kill(attacker, SIGKILL);
      waitpid(attacker, &status, 0);
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the board's account changed the text directory while the run held its lock";

    EXPECT_EQ(result.exitCode, c.exitCode) << result.output << result.errors;
    if (c.report != nullptr) {
      EXPECT_NE(result.output.find(c.report), std::string::npos) << result.output;
    }
    EXPECT_TRUE(TakeSnapshot(board.text).empty()) << "nothing goes into the directory made anew";
    if (c.keepLocked) {
      std::set<std::string> names;
      for (const auto& [name, content] : TakeSnapshot(locked)) names.insert(name);
      EXPECT_EQ(names, std::set<std::string>(kNormalBulletins.begin(), kNormalBulletins.end()));
    }
  }
}

}  // namespace
}  // namespace vantor::test
