// Runs of build/vantor --json and --check: the figures against an
// independent count, the check's verdicts against what a run would meet,
// and a board left exactly as it was.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "board_world.h"
#include "json_parser.h"
#include "keyword_oracle.h"
#include "root_only.h"

namespace vantor::test {
namespace {

// Bare numbers are enough: chown, setgid and setuid need no account or group entry for them.
constexpr uid_t kBoardUser = 3000;
constexpr gid_t kBoardGroup = 2000;

// Every entry below `directory` and the directory itself: kind, mode,
// owner, size, modification time and content (a link's text).
using Listing = std::map<std::string, std::string>;

std::string Describe(const std::string& path) {
  struct stat info {};
  // lstat describes a link itself, not its target, so a link replaced by a file of the same
  // content still shows up as a change.
  if (lstat(path.c_str(), &info) != 0) return "<gone>";
  std::string text = std::to_string(info.st_mode) + " " + std::to_string(info.st_uid) + ":" +
                     std::to_string(info.st_gid) + " " + std::to_string(info.st_size) + " " +
                     std::to_string(info.st_mtim.tv_sec) + "." +
                     std::to_string(info.st_mtim.tv_nsec);
  if (S_ISREG(info.st_mode)) text += " " + ReadWholeFile(path);
  if (S_ISLNK(info.st_mode)) text += " -> " + std::filesystem::read_symlink(path).string();
  return text;
}

Listing ListBoard(const std::string& directory) {
  // The directory's own entry matters: a file created and removed again leaves no entry of its own
  // but moves the directory's modification time.
  Listing listing{{".", Describe(directory)}};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    listing[entry.path().lexically_relative(directory).string()] = Describe(entry.path().string());
  }
  return listing;
}

std::string LastLine(const std::string& text) {
  // One final newline is dropped first, so "a\nb\n" and "a\nb" both give "b"; an empty text gives
  // an empty line.
  std::string body =
      text.substr(0, text.empty() || text.back() != '\n' ? text.size() : text.size() - 1);
  return body.substr(body.rfind('\n') == std::string::npos ? 0 : body.rfind('\n') + 1);
}

JsonValue ParseReport(const std::string& output) {
  EXPECT_FALSE(output.empty());
  EXPECT_EQ(output.back(), '\n');
  // The first newline must also be the last byte, which rules out a second line or text after the
  // report.
  EXPECT_EQ(output.find('\n'), output.size() - 1) << "one line";
  std::optional<JsonValue> parsed = ParseJson(output.substr(0, output.size() - 1));
  EXPECT_TRUE(parsed.has_value()) << output;
  return parsed.value_or(JsonValue{});
}

// The report's figures against the plain count of `log`.
void ExpectFigures(const JsonValue& report, const std::string& log) {
  PlainFigures expected = CountByPlainTests(log);
  ASSERT_NE(report.Find("lines"), nullptr);
  EXPECT_EQ(report.Find("lines")->Integer(), expected.lines);
  // The expected number of calculations is one test of each keyword on each line, whether or not
  // it matched.
  EXPECT_EQ(report.Find("calculations")->Integer(), expected.lines * kKeywordCount);
  const JsonValue* events = report.Find("events");
  ASSERT_NE(events, nullptr);
  ASSERT_EQ(events->elements.size(), static_cast<std::size_t>(kKeywordCount));
  std::int64_t cdRom = 0, doors = 0;
  for (int k = 1; k <= kKeywordCount; ++k) {
    // Keywords are numbered from 1 while the array starts at 0, so keyword 1 is element 0.
    const JsonValue& event = events->elements[k - 1];
    EXPECT_EQ(event.Find("number")->Integer(), k);
    EXPECT_EQ(event.Find("keyword")->string, EventKeyword(k));
    EXPECT_EQ(event.Find("count")->Integer(), expected.counts[k]) << EventKeyword(k);
    // Both totals are added up from the independent counts, not from the report's events, so a
    // wrong sum shows even where the single counts agree.
    if (k >= 30 && k <= 37) cdRom += expected.counts[k];
    if (EventGroupOf(k) == EventGroup::Door) doors += expected.counts[k];
  }
  EXPECT_EQ(report.Find("cd_rom_total")->Integer(), cdRom);
  EXPECT_EQ(report.Find("door_total")->Integer(), doors);
}

TEST(DryRun, JsonFiguresAreTheIndependentCountOfASampleBoard) {
  std::string directory = MakeScratchDirectory("json-sample");
  // A fixed seed and line count are passed, and the expected figures are counted from the log that
  // the generator wrote, not stored in the test.
  std::string command = std::string(VANTOR_BINARY_DIR) + "/vantor-sample-board --out '" +
                        directory + "' --lines 20000 --seed 11";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  ChildRun run;
  run.arguments = {"--json"};
  run.directory = directory;
  run.environment = {{"PATH", "/usr/bin:/bin"}, {"SFPATH", "board"}, {"VANTOR_BBS_NAME", "Café"}};
  ChildResult result = RunVantor(run);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
  JsonValue report = ParseReport(result.output);
  ExpectFigures(report, ReadWholeFile(directory + "/board/LOGS/CALLERS.LOG"));
  EXPECT_EQ(report.Find("board")->string, "Café");
  // SFPATH is given as the relative "board", yet the report must name the log by its full path.
  EXPECT_EQ(report.Find("log")->string, directory + "/board/LOGS/CALLERS.LOG");
}

// NUL bytes, high bytes, stray CRs, lower case, a long line, a Ctrl-Z
// and, in the second log, no final line end.
TEST(DryRun, JsonFiguresAreTheIndependentCountOfAHostileLog) {
  // The keyword stands behind 300 bytes, past the 79 that a scanned line keeps.
  const std::string kLong = std::string(300, 'x') + " Executed Door B";
  // Explicit lengths keep the NUL bytes, at which a string made from a plain literal would stop.
  // The 32 takes in the first literal's own terminator as well, so the next line begins with a
  // NUL. The literal is split after \x1A because the E of "Executed" would otherwise be read as a
  // further hex digit.
  const std::string kLogs[] = {
      std::string("Caller on \0Node 3 at 2400 BPS\r\n", 32) +
          "executed door a\r\r\n\xFF\x80 Local Log On\r" + kLong + "\r\nExecuted" +
          std::string("\0", 1) + " Door C\r\n\x1A" + "Executed Door D\r\n",
      "Executed Door A\n\n\r\n\x93\xE1 14400 BPS\r" + kLong + "\rExecuted Door A",
  };
  for (const std::string& log : kLogs) {
    BoardSetup setup;
    setup.log = log;
    Board board = MakeBoard("json-hostile", setup);
    // Only the plain file exists, in lower case. The report must therefore name modem.bbs as it
    // stands for the plain bulletin, but MODEM.CLR for the colour one.
    WriteWholeFile(board.text + "/modem.bbs", "earlier\r\n");
    ChildRun run = RunOn(board, {"--json"});
    ChildResult result = RunVantor(run);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    JsonValue report = ParseReport(result.output);
    ExpectFigures(report, log);
    EXPECT_EQ(report.Find("log")->string, board.logs + "/Callers.Log");
    EXPECT_EQ(report.Find("board")->string, "");
    const JsonValue* modem = report.Find("bulletins")->Find("modem");
    ASSERT_NE(modem, nullptr);
    EXPECT_EQ(modem->Find("plain")->string, board.text + "/modem.bbs") << "the case match";
    EXPECT_EQ(modem->Find("colour")->string, board.text + "/MODEM.CLR");
    EXPECT_FALSE(report.Find("path_bytes_replaced")->boolean);
  }
}

// A reader of the JSON gets either a whole report or nothing; the reason for the failure goes to
// standard error alone.
TEST(DryRun, AFailedJsonRunLeavesStandardOutputEmpty) {
  Board board = MakeBoard("json-failed");
  std::filesystem::remove(board.logs + "/Callers.Log");
  ChildResult result = RunVantor(RunOn(board, {"--json"}));
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors.substr(0, 8), "vantor: ") << result.errors;
}

// Run in the child: the board's user, in its group when `member`.
std::function<void()> AsBoardUser(bool member) {
  return [member] {
    // The groups are set while the process is still root, and setuid comes last because it gives
    // up the right to the other two calls. The primary group is 3000 either way; a member has 2000
    // as a supplementary group. A failure exits with 125, apart from the 126 and 127 of RunVantor.
    gid_t groups[] = {member ? kBoardGroup : static_cast<gid_t>(kBoardUser)};
    if (setgroups(1, groups) != 0 || setgid(kBoardUser) != 0 || setuid(kBoardUser) != 0) {
      _exit(125);
    }
  };
}

// The log directory LOGS in all 28 characters of its room in the node
// record (empty parts and "." take none of the path).
const std::string kFullRoom = ".\\.\\.\\.\\.\\.\\.\\.\\.\\.\\.\\LOGS\\\\";
// As the report shows it: each backslash doubled.
const std::string kFullRoomShown =
    ".\\\\.\\\\.\\\\.\\\\.\\\\.\\\\.\\\\.\\\\.\\\\.\\\\.\\\\LOGS\\\\\\\\";

// A board arranged for --check: the check's verdict (the exit code, and
// the failure's words in its last line) and what its report holds.
struct CheckCase {
  const char* what;
  bool needsRoot;
  std::function<void(Board&, ChildRun&)> arrange;
  int exitCode;
  const char* inLastLine;  // the failure's words; empty when ready
  std::vector<std::string> inReport = {};
  std::vector<std::string> notInReport = {};
};

// --check on the board `c` arranges, then a normal run there (after
// `beforeTheRun`): the check's last line is its verdict, a failure's alone
// on standard error too, the board is left as it was, and the normal run
// ends as the check foretold, with the same line.
void ExpectCheckForetellsTheRun(const CheckCase& c, const std::function<void()>& beforeTheRun) {
  SCOPED_TRACE(c.what);
  if (c.needsRoot && !RunsAsRoot(c.what)) return;
  std::string whyNot;
  Board board =
      c.needsRoot ? MakeSharedBoard("check-verdict", &whyNot) : MakeBoard("check-verdict");
  if (board.root.empty()) {
    std::cout << "skipped (another user could not reach the board: " << whyNot << "): " << c.what
              << "\n";
    return;
  }
  ChildRun run = RunOn(board, {"--check"});
  c.arrange(board, run);
  Listing before = ListBoard(board.root);
  ChildResult result = RunVantor(run);
  EXPECT_EQ(result.exitCode, c.exitCode) << result.output << result.errors;
  std::string last = LastLine(result.output);
  if (c.exitCode == 0) {
    EXPECT_EQ(last, "vantor: ready") << result.output;
    EXPECT_EQ(result.errors, "");
  } else {
    EXPECT_NE(last.find(c.inLastLine), std::string::npos) << result.output;
    EXPECT_EQ(result.errors, last + "\n") << "the same line on standard error";
  }
  for (const std::string& part : c.inReport) {
    EXPECT_NE(result.output.find(part), std::string::npos) << part << "\n" << result.output;
  }
  for (const std::string& part : c.notInReport) {
    EXPECT_EQ(result.output.find(part), std::string::npos) << part << "\n" << result.output;
  }
  EXPECT_EQ(ListBoard(board.root), before);
  if (beforeTheRun) beforeTheRun();
  run.arguments = {};
  ChildResult normal = RunVantor(run);
  EXPECT_EQ(normal.exitCode, c.exitCode) << normal.output;
  if (c.exitCode != 0) {
    EXPECT_EQ(normal.errors, result.errors);
  }
}

// What is no failure, or not yet one, leaves the board ready to write; the
// report warns of what may surprise.
TEST(DryRun, CheckSaysReadyWhereARunWouldGoThrough) {
  int heldLock = -1;  // the other run's, let go before the normal run
  const CheckCase cases[] = {
      {"a board ready to write", false, [](Board&, ChildRun&) {}, 0, ""},
      {"warnings, which are no failure",
       false,
       [](Board& board, ChildRun&) {
         WriteWholeFile(board.host + "/SFNODE.DAT", NodeRecord(kFullRoom, "TEXT\\"));
         WriteWholeFile(board.logs + "/Callers.Log", "");
         WriteWholeFile(board.text + "/Modem.bbs", "earlier\r\n");
       },
       0,
       "",
       {"warning: the log directory text " + kFullRoomShown + " of SFNODE.DAT takes 28 characters",
        "warning: the callers log ", " has no line at all\n",
        "warning: the bulletin name MODEM.BBS stands for the existing ",
        "TEXT/Modem.bbs, which differs from it only in letter case\n",
        "warning: VANTOR_BBS_NAME is unset or empty", "lines:          0\n"}},
      {"what a run passes over or erases, which is no failure",
       false,
       [](Board& board, ChildRun&) {
         WriteWholeFile(board.root + "/VANTOR.CFG",
                        "\xEF\xBB\xBFY\r\nMODEM  \r\nNONE\r\nMESSAGE\r\nDOOR\r\n");
         WriteWholeFile(board.logs + "/Callers.Log",
                        "Caller\r\n\x1A"
                        "Caller\r\n");
         WriteWholeFile(board.text + "/NONE.BBS", "earlier\r\n");
       },
       0,
       "",
       {"warning: VANTOR.CFG begins with a UTF-8 byte-order mark, which was passed over\n",
        "warning: the bulletin name MODEM on line 2 of VANTOR.CFG had blanks at its end, which "
        "were dropped\n",
        "warning: the callers log ends at byte 8 of 17: a Ctrl-Z there ends the counting\n",
        "warning: NONE.BBS in the text directory will be erased\n"},
       {"NONE.CLR in", "bytes free"}},
      {"a text directory without its separator: the file name joins its last part",
       false,
       [](Board& board, ChildRun&) {
         WriteWholeFile(board.host + "/SFNODE.DAT", NodeRecord("LOGS\\", "TEXT"));
       },
       0,
       "",
       {"/TEXTMODEM.BBS: can be created\n", "/TEXTDOOR.CLR: can be created\n"},
       {"letter case"}},
      {"a lock another run holds",
       false,
       [&heldLock](Board& board, ChildRun&) {
         heldLock = open(board.text.c_str(), O_RDONLY | O_DIRECTORY);
         ASSERT_EQ(flock(heldLock, LOCK_EX | LOCK_NB), 0);
       },
       0,
       "",
       {"/TEXT/: held by another process; a run waits for it\n"}},
  };
  for (const CheckCase& c : cases) {
    ExpectCheckForetellsTheRun(c, [&heldLock] {
      if (heldLock >= 0) close(heldLock);
      heldLock = -1;
    });
  }
}

// Where a run would fail, the check says why in the run's own line.
TEST(DryRun, CheckSaysTheFirstReasonARunWouldFail) {
  const CheckCase cases[] = {
      {"a missing callers log", false,
       [](Board& board, ChildRun&) { std::filesystem::remove(board.logs + "/Callers.Log"); }, 2,
       "No such file or directory"},
      {"an unmapped drive in SFPATH", false,
       [](Board&, ChildRun& run) {
         for (auto& variable : run.environment) {
           if (variable.first == "SFPATH") variable.second = "Q:\\host";
         }
       },
       15, "drive Q: is mapped neither by VANTOR_DRIVES nor by the drive table"},
      {"a bulletin made read-only, root's run included", false,
       [](Board& board, ChildRun&) {
         WriteWholeFile(board.text + "/DOOR.CLR", "earlier\r\n");
         ASSERT_EQ(chmod((board.text + "/DOOR.CLR").c_str(), 0444), 0);
       },
       5, "DOOR.CLR: the file is made read-only (no write bit)"},
      {"a link of another account", true,
       [](Board& board, ChildRun&) {
         std::string link = board.text + "/general.clr";
         ASSERT_EQ(symlink((board.root + "/elsewhere").c_str(), link.c_str()), 0);
         ASSERT_EQ(lchown(link.c_str(), kBoardUser, kBoardGroup), 0);
       },
       5, "general.clr: "},
      {"a text directory the user may not write", true,
       [](Board&, ChildRun& run) { run.inChild = AsBoardUser(false); }, 5, "Permission denied"},
      {"an earlier file whose group cannot be kept", true,
       [](Board& board, ChildRun& run) {
         ASSERT_EQ(chown(board.text.c_str(), kBoardUser, kBoardGroup), 0);
         WriteWholeFile(board.text + "/MESSAGE.BBS", "earlier\r\n");
         ASSERT_EQ(chown((board.text + "/MESSAGE.BBS").c_str(), kBoardGroup, kBoardGroup), 0);
         ASSERT_EQ(chmod((board.text + "/MESSAGE.BBS").c_str(), 0666), 0);
         run.inChild = AsBoardUser(false);
       },
       5, "MESSAGE.BBS: "},
  };
  for (const CheckCase& c : cases) ExpectCheckForetellsTheRun(c, {});
}

// A text directory on a file system of 16 KiB: each of the eight files
// takes a block of 4 KiB, and a run would fill it. The child mounts the
// file system over the text directory in a mount namespace of its own.
TEST(DryRun, CheckWarnsOfTooLittleRoomForTheBulletins) {
  Board board = MakeBoard("check-room");
  std::string text = board.text;
  ChildRun run = RunOn(board, {"--check"});
  run.inChild = [text] {
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
        mount("tmpfs", text.c_str(), "tmpfs", 0, "size=16k") != 0) {
      _exit(77);
    }
  };
  ChildResult result = RunVantor(run);
  if (result.exitCode == 77) GTEST_SKIP() << "no tmpfs can be mounted here";
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_NE(result.output.find("warning: the text directory has 16384 bytes free and this run's "
                               "bulletins need 32768\n"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(LastLine(result.output), "vantor: ready");
  run.arguments = {};
  ChildResult normal = RunVantor(run);
  EXPECT_EQ(normal.exitCode, 101) << "what the warning foretold: " << normal.output;
}

// The board's account (uid 3000), which owns the start, host and log
// directories, puts its links to a root-only file in place of VANTOR.CFG,
// SFNODE.DAT and the callers log while a root --check run scans the log,
// a FIFO fed slowly: the report gives the size of each file the run read,
// through the handle it read it with, never that root-only file's.
TEST(DryRun, CheckGivesTheSizesOfTheFilesItReadWhateverTheirNamesLeadToLater) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the swapping child as another user";
  std::string whyNot;
  Board board = MakeSharedBoard("check-sizes", &whyNot);
  if (board.root.empty()) GTEST_SKIP() << "another user could not reach the board: " << whyNot;
  const std::string secret = board.root + "/../check-sizes-secret";
  WriteWholeFile(secret, std::string(77777, 'x'));
  ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
  const std::string log = board.logs + "/Callers.Log";
  std::filesystem::remove(log);
  ASSERT_EQ(mkfifo(log.c_str(), 0644), 0);
  const std::string inputs[] = {board.root + "/VANTOR.CFG", board.host + "/SFNODE.DAT", log};
  for (const std::string& directory : {board.root, board.host, board.logs})
    ASSERT_EQ(chown(directory.c_str(), kBoardUser, kBoardGroup), 0);
  const std::string sizes[] = {
      "VANTOR.CFG:     " + inputs[0] + " (" +
          std::to_string(std::filesystem::file_size(inputs[0])) + " bytes)\n",
      "SFNODE.DAT:     " + inputs[1] + " (512 bytes)\n",
      "callers log:    " + log + " (0 bytes)\n",
  };

  bool swapped = false;
  ChildRun run = RunOn(board, {"--check"});
  run.timeoutSeconds = 30;
  run.alongside = [&](const RunningChild& child) {
    // The run's open of the log waits for a writer: a reader is there.
    if (!AwaitWaitIn(child, SYS_openat)) return;
    int fifo = open(log.c_str(), O_WRONLY | O_NONBLOCK);
    if (fifo < 0) return;
    fcntl(fifo, F_SETFL, 0);
    const std::string lines = "Caller on Node 3 at 2400 BPS\r\nExecuted Door A\r\n";
    bool written = write(fifo, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
    pid_t swapper = fork();
    if (swapper == 0) {
      AsBoardUser(true)();
      for (const std::string& input : inputs) {
        if (rename(input.c_str(), (input + ".old").c_str()) != 0 ||
            symlink(secret.c_str(), input.c_str()) != 0) {
          _exit(1);
        }
      }
      _exit(0);
    }
    int status = -1;
    if (swapper > 0) waitpid(swapper, &status, 0);
    swapped = written && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    written = write(fifo, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
    close(fifo);
  };
  ChildResult result = RunVantor(run);
  ASSERT_TRUE(swapped) << "the board's account could not swap the names";
  EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
  for (const std::string& line : sizes) {
    EXPECT_NE(result.output.find(line), std::string::npos) << line << result.output;
  }
  EXPECT_EQ(result.output.find("77777"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("lines:          4\n"), std::string::npos) << result.output;
  std::filesystem::remove(secret);
}

// Earlier bulletins, a bulletin named NONE with its leftovers, an
// operator's hidden file: the board is as it was, access times aside.
TEST(DryRun, EachWordLeavesTheBoardAsItWas) {
  for (const char* word : {"--json", "--check"}) {
    SCOPED_TRACE(word);
    BoardSetup setup;
    // The second bulletin is NONE, and a NONE.BBS is laid out below as a leftover that a dry run
    // must not remove.
    setup.config = "Y\r\nMODEM\r\nNONE\r\nMESSAGE\r\nDOOR\r\n";
    Board board = MakeBoard("dry-untouched", setup);
    for (const char* name :
         {"MODEM.BBS", "message.clr", "NONE.BBS", ".DOOR.CLR.vantor-new-0123abcd"}) {
      // Each content carries its file's name, so a listing would also show two files that had
      // changed places.
      WriteWholeFile(board.text + "/" + name, std::string("earlier ") + name);
      // A modification time far in the past makes a rewrite visible even when the bytes stay the
      // same.
      timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, (board.text + "/" + name).c_str(), old, 0), 0);
    }
    // Set before the listing is taken, so a file recreated with a different mode would differ from
    // it.
    ASSERT_EQ(chmod((board.text + "/MODEM.BBS").c_str(), 0640), 0);
    Listing before = ListBoard(board.root);
    ChildResult result = RunVantor(RunOn(board, {word}));
    EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.output.find("\x1B"), std::string::npos) << "no screen";
    if (std::string_view(word) == "--json") {
      JsonValue report = ParseReport(result.output);
      const JsonValue* bulletins = report.Find("bulletins");
      ASSERT_NE(bulletins, nullptr);
      // The key stays in the report with a null value for a bulletin that is not written; it is
      // not left out.
      EXPECT_EQ(bulletins->Find("general")->kind, JsonValue::kNull) << "named NONE";
      // The existing file's lower-case name has to be reported, since that is the file the
      // bulletin stands for.
      EXPECT_EQ(bulletins->Find("message")->Find("colour")->string, board.text + "/message.clr");
    } else {
      EXPECT_NE(result.output.find("general:        NONE: not written\n"), std::string::npos)
          << result.output;
    }
    EXPECT_EQ(ListBoard(board.root), before);
  }
}

}  // namespace
}  // namespace vantor::test
