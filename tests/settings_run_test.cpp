// The command line, VANTOR.CFG and SFNODE.DAT as an operator's shell meets
// them: build/vantor started in a directory of its own, stdout to a pipe.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "child_process.h"

namespace vantor::test {
namespace {

// The screen dump is UTF-8: "■" and "─" as their three bytes.
const std::string kBullet = "\xE2\x96\xA0";
const std::string kRule = "\xE2\x94\x80";

// Rows are compared whole, so spelling and leading blanks have to match the program's output byte
// for byte: this message has two blanks, the VANTOR.CFG ones have one.
const std::string kFirstErrorLine = "  " + kBullet + " Paramater Error, Halting The Program!";

// Gives the child PATH and then the caller's pairs. A test that needs SFPATH or another variable
// has to pass it here.
ChildResult RunIn(const std::string& directory, const std::vector<std::string>& arguments,
                  std::vector<std::pair<std::string, std::string>> environment = {}) {
  ChildRun run;
  run.arguments = arguments;
  run.directory = directory;
  run.environment = {{"PATH", "/usr/bin:/bin"}};
  run.environment.insert(run.environment.end(), environment.begin(), environment.end());
  return RunVantor(run);
}

TEST(SettingsRun, HelpScreenEndsWithExitCode0) {
  std::string directory = MakeScratchDirectory("help");
  // The run answers /h with the help although /A Bull follows. The directory holds no VANTOR.CFG,
  // so the help cannot depend on one.
  ChildResult result = RunIn(directory, {"/h", "/A", "Bull"});
  EXPECT_EQ(result.exitCode, 0);
  std::vector<std::string> rows = DumpRows(result.output);
  ASSERT_EQ(rows.size(), 16u);
  EXPECT_EQ(rows[0], " VANTOR v2.8 - Command Line Help");
  std::string rule = " ";
  // The rule is as wide as the title above it, 31 columns after the blank. Each column is a
  // three-byte string, so it is appended in a loop and not built from a repeated char.
  for (int i = 0; i < 31; ++i) rule += kRule;
  EXPECT_EQ(rows[1], rule);
  EXPECT_EQ(rows[9], " Example1 =  VANTOR /A Bullet1");
  EXPECT_EQ(rows[15], "                                   Preset Config File!");
  EXPECT_TRUE(EntriesBelow(directory).empty());
}

// Each ends before anything is written, with a message and exit code 1.
TEST(SettingsRun, OwnMessagesEndWithExitCode1AndWriteNothing) {
  // The same text gets a run as far as the node file in NodeFileProblemsEndTheRunBeforeTheBanner,
  // so the cases that use it fail on their arguments.
  const std::string kConfig = "\r\nA\r\nB\r\nC\r\nD\r\n";
  const std::string kWrong = "  " + kBullet + " You Entered In The Wrong Paramaters!";
  const std::string kSorry = " " + kBullet + " Sorry... VANTOR.CFG Line ";
  const struct {
    std::vector<std::string> arguments;
    std::optional<std::string> config;
    std::vector<std::string> rows;
  } cases[] = {
      {{"/help"}, kConfig, {kFirstErrorLine, kWrong}},
      {{"/A"},
       std::nullopt,
       {kFirstErrorLine, "  " + kBullet + " You Forgot To Include Your Bulletin Name!"}},
      {{"One", "Two", "Three"},
       kConfig,
       {kFirstErrorLine, "  " + kBullet + " You Entered In Too Many Paramaters!"}},
      {{"/a temp2"},
       std::nullopt,
       {kFirstErrorLine,
        "  " + kBullet + " You Can Not Use Temp1 To Temp4 As Your Bulletin Name!"}},
      {{}, std::nullopt, {" " + kBullet + " Sorry... VANTOR.CFG Was Not Found"}},
      {{"--dry-run", "now"}, kConfig, {kFirstErrorLine, kWrong}},
      {{"/A", "Bull", "--x"}, std::nullopt, {kFirstErrorLine, kWrong}},
      {{}, "N\r\nA\r\nB\r\n", {kSorry + "4 Is Empty"}},
      {{}, std::string("N\r\n../../x") + '\0' + "\r\nB\r\nC\r\nD\r\n", {kSorry + "2 Is Not Valid"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows.back());
    std::string directory = MakeScratchDirectory("own-message");
    if (c.config) WriteWholeFile(directory + "/VANTOR.CFG", *c.config);
    // Taken after the config is written, so a difference later on comes from the run.
    std::set<std::string> before = EntriesBelow(directory);
    ChildResult result = RunIn(directory, c.arguments);
    EXPECT_EQ(result.exitCode, 1);
    // The whole list is compared, so a banner or any further row fails the case.
    EXPECT_EQ(DumpRows(result.output), c.rows);
    EXPECT_EQ(EntriesBelow(directory), before);
  }
}

// --help and --version write only their answer, to a pipe or a terminal:
// no escape, the echo left on, no file read (every file of the run is a
// FIFO without a writer, whose open would never return) and none written.
TEST(SettingsRun, UsageAndVersionAnswerOnStandardOutputAndLeaveTheTerminalAlone) {
  const std::string kVersion = "VANTOR 2.8 (MIT licence)\n";
  // The words after the first must not turn the answer into an error, although "/A Bull --x"
  // without --help is refused in the test above.
  const struct {
    std::vector<std::string> arguments;
    ChildRun::Output output;
    bool usage;
  } cases[] = {
      {{"--help"}, ChildRun::Output::kPipe, true},
      {{"--help", "/A", "Bull", "--x"}, ChildRun::Output::kTerminal, true},
      {{"--version"}, ChildRun::Output::kPipe, false},
      {{"--version", "now"}, ChildRun::Output::kTerminal, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.size());
    std::string directory = MakeScratchDirectory("answer");
    for (const char* name : {"VANTOR.CFG", "SFNODE.DAT", "Callers.Log"})
      ASSERT_EQ(mkfifo((directory + "/" + name).c_str(), 0600), 0);
    std::set<std::string> before = EntriesBelow(directory);
    ChildRun run;
    run.arguments = c.arguments;
    run.directory = directory;
    // SFPATH names the same directory, so a lookup of the host's files through it would meet the
    // FIFOs too.
    run.environment = {{"PATH", "/usr/bin:/bin"}, {"SFPATH", directory}, {"TERM", "xterm"}};
    run.output = c.output;
    // A run that opened a FIFO would hang. The limit turns that into a killed child, which shows
    // as a signal other than 0.
    run.timeoutSeconds = 10;
    ChildResult result = RunVantor(run);
    EXPECT_EQ(result.signal, 0) << "killed: a file was opened";
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errors, "");
    std::string output = result.output;
    if (c.output == ChildRun::Output::kTerminal) {
      EXPECT_TRUE(result.echoAfterwards);
      std::erase(output, '\r');  // the terminal's own CR before each LF
    }
    EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
    if (c.usage) {
      // rfind from position 0 can match only at the start, so this tests a prefix.
      EXPECT_EQ(output.rfind("Usage: vantor [/A NAME | /H | --help | --version", 0), 0u) << output;
      EXPECT_TRUE(output.ends_with("\nSee vantor(1).\n")) << output;
    } else {
      EXPECT_EQ(output, kVersion);
    }
    EXPECT_EQ(EntriesBelow(directory), before);
  }
}

// An answer that cannot be written is told on standard error, and ends with
// the write's error number.
TEST(SettingsRun, AnswerThatCannotBeWrittenEndsWithTheWritesErrorNumber) {
  for (const char* word : {"--help", "--version"}) {
    SCOPED_TRACE(word);
    ChildRun run;
    run.arguments = {word};
    run.directory = MakeScratchDirectory("answer-full");
    run.environment = {{"PATH", "/usr/bin:/bin"}};
    // A write to /dev/full fails with ENOSPC, whose message ends the expected error line.
    run.output = ChildRun::Output::kDevFull;
    ChildResult result = RunVantor(run);
    EXPECT_EQ(result.exitCode, 101);
    EXPECT_EQ(result.errors,
              "vantor: standard output could not be written: No space left on device\n");
  }
}

TEST(SettingsRun, NodeFileProblemsEndTheRunBeforeTheBanner) {
  // The outcome depends on how far the path leads: host exists but holds no node file, missing is
  // not there at all, and Q: is a drive letter with nothing mapped to it.
  const struct {
    const char* sfPath;
    bool withNodeFile;
    int exitCode;
    std::string row1;
  } cases[] = {
      {"", false, 1, " " + kBullet + " Sorry... SFNODE.DAT Was Not Found"},
      {"host", false, 1, " " + kBullet + " Sorry... SFNODE.DAT Was Not Found"},
      {"missing", false, 3, "Runtime error 003 at 1300:0030."},
      {"Q:", false, 15, "Runtime error 015 at 1300:0020."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row1);
    std::string directory = MakeScratchDirectory("node-file");
    std::filesystem::create_directories(directory + "/host");
    // This empty folder, reached through WINEPREFIX, leaves Q: unmapped whatever drives the
    // tester's own account has.
    std::filesystem::create_directories(directory + "/wine/dosdevices");
    WriteWholeFile(directory + "/VANTOR.CFG", "\r\nA\r\nB\r\nC\r\nD\r\n");
    ChildResult result =
        RunIn(directory, {}, {{"SFPATH", c.sfPath}, {"WINEPREFIX", directory + "/wine"}});
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(DumpRows(result.output), std::vector<std::string>{c.row1});
  }
}

// The node file is only read: a host may keep it read-only or owned by its
// own user. CI runs as root, who may open anything, so the run is made as
// 'nobody' there.
TEST(SettingsRun, NodeFileNeedsOnlyReadAccess) {
  // Mode 0444 shows that the run needs no write access. With 0000 it cannot open the file and
  // reports that in the same words as a missing one.
  const struct {
    mode_t mode;
    int exitCode;
  } cases[] = {{0444, 0}, {0000, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    std::string whyNot;
    std::string directory = MakeSharedScratchDirectory("node-access", &whyNot);
    if (directory.empty()) GTEST_SKIP() << "user nobody could not reach the run: " << whyNot;
    // MakeSharedScratchDirectory leaves mode 0755, under which nobody could not create files here.
    chmod(directory.c_str(), 0777);
    WriteWholeFile(directory + "/VANTOR.CFG", "\r\nNONE\r\nNONE\r\nNONE\r\nNONE\r\n");
    WriteWholeFile(directory + "/Callers.Log", "Logon\r\n");
    WriteWholeFile(directory + "/SFNODE.DAT", std::string(512, '\0'));
    chmod((directory + "/SFNODE.DAT").c_str(), c.mode);
    ChildRun run;
    run.executable = SharedVantorExe();
    run.directory = directory;
    run.environment = {{"PATH", "/usr/bin:/bin"}};
    if (geteuid() == 0) {
      // The group is changed first, because after setuid the process no longer has the right to do
      // so. 125 is neither of the expected codes, so a failed switch cannot pass for a result.
      run.inChild = [] {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(125);
      };
    }
    ChildResult result = RunVantor(run);
    EXPECT_EQ(result.exitCode, c.exitCode);
    std::vector<std::string> rows = DumpRows(result.output);
    ASSERT_FALSE(rows.empty());
    if (c.exitCode == 1) {
      EXPECT_EQ(rows[0], " " + kBullet + " Sorry... SFNODE.DAT Was Not Found");
    }
  }
}

TEST(SettingsRun, RunsThatGoOnShowTheBannerAndEndWithExitCode0) {
  // Two plain words are accepted here, while three are too many in
  // OwnMessagesEndWithExitCode1AndWriteNothing.
  const struct {
    std::vector<std::string> arguments;
    const char* sfPath;  // nullptr: not set
  } cases[] = {
      {{}, nullptr},
      {{"One", "Two"}, nullptr},
      {{"/A", "Bull"}, nullptr},
      {{}, "host"},
  };
  // Two corners and 45 double lines make 47 columns, at three bytes each 141 bytes.
  std::string topRow = "\xE2\x95\x92";
  for (int i = 0; i < 45; ++i) topRow += "\xE2\x95\x90";
  topRow += "\xE2\x95\x95";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.size());
    std::string directory = MakeScratchDirectory("goes-on");
    WriteWholeFile(directory + "/VANTOR.CFG", "\r\nNONE\r\nNONE\r\nNONE\r\nNONE\r\n");
    std::vector<std::pair<std::string, std::string>> environment;
    if (c.sfPath == nullptr) {
      WriteWholeFile(directory + "/SFNODE.DAT", NodeRecord("", ""));
      WriteWholeFile(directory + "/Callers.Log", "Logon\r\n");
    } else {
      std::filesystem::create_directories(directory + "/host");
      std::filesystem::create_directories(directory + "/LOGS");
      std::filesystem::create_directories(directory + "/TEXT");
      WriteWholeFile(directory + "/host/SFNODE.DAT", NodeRecord("LOGS\\", "TEXT\\"));
      WriteWholeFile(directory + "/LOGS/Callers.Log", "Logon\r\n");
      environment.push_back({"SFPATH", c.sfPath});
    }
    ChildResult result = RunIn(directory, c.arguments, environment);
    EXPECT_EQ(result.exitCode, 0);
    std::vector<std::string> rows = DumpRows(result.output);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], topRow);
  }
}

}  // namespace
}  // namespace vantor::test
