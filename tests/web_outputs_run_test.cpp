// Runs of build/vantor with --html, --metrics and --no-host-codes: the
// bulletins as a run without them writes them (or without the host's rows),
// each output file whole, the options' rules, and an output that fails.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board_world.h"
#include "root_only.h"

namespace vantor::test {
namespace {

constexpr uid_t kBoardUser = 3000;
constexpr gid_t kBoardGroup = 2000;

const std::vector<std::string> kAppend = {"/A", "ALL"};

std::string DateOfToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%y", &local);
  return text;
}

// The rows of a bulletin file, each without its CR LF.
std::vector<std::string> RowsOf(const std::string& file) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (std::size_t end; (end = file.find("\r\n", start)) != std::string::npos; start = end + 2) {
    rows.push_back(file.substr(start, end - start));
  }
  return rows;
}

std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

std::vector<std::string> With(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

TEST(WebOutputs, TheBulletinsAreTheSameBytesWithAndWithoutThePageAndTheMetrics) {
  for (const std::vector<std::string>& mode : {std::vector<std::string>{}, kAppend}) {
    SCOPED_TRACE(mode.empty() ? "a normal run" : "an append run");
    Board plain = MakeBoard("without-outputs");
    Board board = MakeBoard("with-outputs");
    MakeDirectories(board.root + "/www");
    ChildResult without = RunVantor(RunOn(plain, mode));
    ChildResult with =
        RunVantor(RunOn(board, With(mode, {"--html=www/stats.html", "--metrics=vantor.prom"})));
    ASSERT_EQ(without.exitCode, 0) << without.errors;
    ASSERT_EQ(with.exitCode, 0) << with.errors;
    EXPECT_EQ(with.errors, "");
    EXPECT_TRUE(TakeSnapshot(board.text) == TakeSnapshot(plain.text));

    std::string page = ReadWholeFile(board.root + "/www/stats.html");
    EXPECT_NE(page.find("<title>Statistics of " + DateOfToday() + "</title>"), std::string::npos);
    EXPECT_EQ(Count(page, "<pre class=\"bulletin\">"), mode.empty() ? 4u : 1u);
    std::string metrics = ReadWholeFile(board.root + "/vantor.prom");
    EXPECT_NE(metrics.find("\nvantor_log_lines 3\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("\nvantor_event_lines{number=\"12\",event=\"CALLER\"} 1\n"),
              std::string::npos);
    // Nothing but the two files beside the board's own.
    EXPECT_EQ(Entries(board.root),
              (std::set<std::string>{"LOGS", "TEXT", "VANTOR.CFG", "host", "vantor.prom", "www"}));
    EXPECT_EQ(Entries(board.root + "/www"), std::set<std::string>{"stats.html"});
  }
}

// The page shows each bulletin file the run left once: a kind named NONE
// not at all, and two kinds of one name (the later kind's file replacing
// the earlier's) as the one file they share.
TEST(WebOutputs, ThePageShowsEachFileTheRunLeftOnce) {
  BoardSetup setup;
  setup.config = "Y\r\nSAME\r\nNONE\r\nSAME\r\nDOOR\r\n";
  Board board = MakeBoard("page-of-shared-names", setup);
  ChildResult result = RunVantor(RunOn(board, {"--html=stats.html"}));
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  std::string page = ReadWholeFile(board.root + "/stats.html");
  EXPECT_EQ(Count(page, "<pre class=\"bulletin\">"), 2u);
  EXPECT_EQ(Count(page, "MESSAGE INFORMATION"), 1u);
  EXPECT_EQ(Count(page, "DOOR USAGE INFORMATION"), 1u);
  EXPECT_EQ(Count(page, "MODEM CONNECTION INFORMATION"), 0u);
  EXPECT_EQ(Count(page, "GENERAL"), 0u);
  EXPECT_LT(page.find("MESSAGE INFORMATION"), page.find("DOOR USAGE INFORMATION"));
}

// With a history the page shows the trends bulletin after the four, and
// the metrics hold the figures of its periods, as the trends bulletin and
// --json give them.
TEST(WebOutputs, WithAHistoryThePageShowsTheTrendsAndTheMetricsThePeriods) {
  BoardSetup setup;
  setup.config += "TRENDS\r\n";
  Board board = MakeBoard("outputs-with-history", setup);
  // Yesterday's record, from which today adds the log's one call and one
  // door use (the first date recorded adds nothing).
  std::time_t yesterday = std::time(nullptr) - 24 * 60 * 60;
  std::tm local{};
  localtime_r(&yesterday, &local);
  char date[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &local);
  std::string zeros = "0";
  for (int k = 2; k <= 84; ++k) zeros += ",0";
  WriteWholeFile(board.root + "/history.jsonl",
                 std::string("{\"date\":\"") + date + "\",\"lines\":0,\"counts\":[" + zeros +
                     "],\"cd_rom_total\":0,\"door_total\":0,\"local_logons_counted\":true}\n");
  ChildResult result = RunVantor(
      RunOn(board, {"--history=history.jsonl", "--html=stats.html", "--metrics=vantor.prom"}));
  ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;
  std::string page = ReadWholeFile(board.root + "/stats.html");
  EXPECT_EQ(Count(page, "<pre class=\"bulletin\">"), 5u);
  EXPECT_LT(page.find("DOOR USAGE INFORMATION"), page.find("TRENDS INFORMATION"));
  std::string metrics = ReadWholeFile(board.root + "/vantor.prom");
  for (const char* period : {"today", "week", "month", "year", "all_time"}) {
    SCOPED_TRACE(period);
    EXPECT_NE(metrics.find(std::string("\nvantor_period_calls{period=\"") + period + "\"} 1\n"),
              std::string::npos)
        << metrics;
    EXPECT_NE(metrics.find(std::string("\nvantor_period_door_uses{period=\"") + period + "\"} 1\n"),
              std::string::npos);
  }
  ChildResult without = RunVantor(RunOn(board, {"--metrics=vantor.prom"}));
  ASSERT_EQ(without.exitCode, 0) << without.errors;
  EXPECT_EQ(ReadWholeFile(board.root + "/vantor.prom").find("vantor_period_"), std::string::npos);
}

// Each file of the run without the host's rows is the file of the run with
// them, less its lead-in row and, in the plain form, its trailer row; the
// colour form's trailer keeps its reset.
TEST(WebOutputs, WithoutTheHostCodesEveryBulletinLosesOnlyTheHostsRows) {
  for (const std::vector<std::string>& mode : {std::vector<std::string>{}, kAppend}) {
    SCOPED_TRACE(mode.empty() ? "a normal run" : "an append run");
    Snapshot withCodes = CompleteBulletins({}, mode);
    Snapshot without = CompleteBulletins({}, With(mode, {"--no-host-codes"}));
    ASSERT_EQ(without.size(), withCodes.size());
    for (const auto& [name, content] : withCodes) {
      SCOPED_TRACE(name);
      bool colour = name.ends_with(".CLR");
      std::string expected;
      for (const std::string& row : RowsOf(content)) {
        if (row == "\x0C\x02\x03" || row == "\x10") continue;
        expected += (colour && row == "\x1B[0m\x10" ? "\x1B[0m" : row) + "\r\n";
      }
      ASSERT_EQ(without.count(name), 1u);
      EXPECT_EQ(without.at(name), expected);
      for (char code : {'\x0C', '\x02', '\x03', '\x10'}) {
        EXPECT_EQ(without.at(name).find(code), std::string::npos) << int(code);
      }
    }
  }
}

// A value that no file can have, an option given twice, and two files of
// the run that are one: the wrong-parameters error, naming the word,
// before anything is written; the dry runs refuse them as well.
TEST(WebOutputs, OutputsThatCannotBeOrThatNameAnotherFileOfTheRunAreWrongParameters) {
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::string refused;  // the words on the operator's line
  } cases[] = {
      {"an empty value", {"--html="}, "--html="},
      {"a control byte in the value", {"--metrics=a\tb.prom"}, "--metrics=a\\x09b.prom"},
      {"no value", {"--html"}, "--html"},
      {"a flag given a value", {"--no-host-codes=yes"}, "--no-host-codes=yes"},
      {"an option given twice", {"--html=a.html", "--html=b.html"}, "--html=b.html"},
      {"both outputs in one file",
       {"--html=x", "--metrics=./x"},
       "--metrics=./x names the file of --html=x"},
      {"one file by two paths",
       {"--metrics=out/../x.prom", "--html=./x.prom"},
       "--metrics=out/../x.prom names the file of --html=./x.prom"},
      {"one file by a hard link",
       {"--html=old.html", "--metrics=out/link.prom"},
       "--metrics=out/link.prom names the file of --html=old.html"},
      {"a bulletin by the run's own symbolic link",
       {"--html=out/own-link"},
       "--html=out/own-link names the bulletin file @/TEXT/MESSAGE.CLR"},
      {"a bulletin", {"--html=TEXT/MODEM.CLR"}, "--html=TEXT/MODEM.CLR names the bulletin file"},
      {"a bulletin in another letter case",
       {"--metrics=TEXT/door.bbs"},
       "--metrics=TEXT/door.bbs names the bulletin file @/TEXT/DOOR.BBS"},
      {"a temporary bulletin of append mode",
       {"/A", "ALL", "--html=TEXT/Temp3.CLR"},
       "--html=TEXT/Temp3.CLR names the bulletin file @/TEXT/Temp3.CLR"},
      {"the combined bulletin",
       {"--metrics=TEXT/all.bbs", "/A", "ALL"},
       "--metrics=TEXT/all.bbs names the bulletin file @/TEXT/ALL.BBS"},
      {"the history and the page in one file",
       {"--history=x", "--html=./x"},
       "--html=./x names the file of --history=x"},
      {"the history in a bulletin's file",
       {"--history=TEXT/MODEM.BBS"},
       "--history=TEXT/MODEM.BBS names the bulletin file @/TEXT/MODEM.BBS"},
      {"the trends bulletin of a run with a history",
       {"--history=history.jsonl", "--metrics=TEXT/trends.clr"},
       "--metrics=TEXT/trends.clr names the bulletin file @/TEXT/TRENDS.CLR"},
      {"the check", {"--check", "--html=TEXT/GENERAL.BBS"}, "--html=TEXT/GENERAL.BBS names"},
      {"the figures",
       {"--json", "--metrics=x", "--html=x"},
       "--metrics=x names the file of --html=x"},
  };
  BoardSetup withTrends;
  withTrends.config += "TRENDS\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board board = MakeBoard("outputs-refused", withTrends);
    MakeDirectories(board.root + "/out");
    WriteWholeFile(board.root + "/old.html", "the earlier page\n");
    ASSERT_EQ(link((board.root + "/old.html").c_str(), (board.root + "/out/link.prom").c_str()), 0);
    std::filesystem::create_symlink("../TEXT/MESSAGE.CLR", board.root + "/out/own-link");
    WriteWholeFile(board.text + "/MESSAGE.CLR", "an earlier bulletin\r\n");
    Snapshot before = TakeSnapshot(board.root);
    ChildResult result = RunVantor(RunOn(board, c.arguments));
    EXPECT_EQ(result.exitCode, 1) << result.output << result.errors;
    std::string refused = c.refused;
    if (std::size_t at = refused.find('@'); at != std::string::npos) {
      refused.replace(at, 1, board.root);
    }
    EXPECT_EQ(result.errors.rfind(
                  "vantor: cannot take the command line: wrong parameters: " + refused, 0),
              0u)
        << result.errors;
    EXPECT_TRUE(result.errors.ends_with(" (see vantor --help)\n")) << result.errors;
    EXPECT_TRUE(TakeSnapshot(board.root) == before);
    bool dryRun = c.arguments[0] == "--check" || c.arguments[0] == "--json";
    if (!dryRun) {
      std::vector<std::string> rows = DumpRows(result.output);
      ASSERT_GE(rows.size(), 2u) << result.output;
      EXPECT_EQ(rows[1], "  \xE2\x96\xA0 You Entered In The Wrong Paramaters!");
    } else if (c.arguments[0] == "--check") {
      EXPECT_TRUE(result.output.ends_with(result.errors)) << result.output;
    } else {
      EXPECT_EQ(result.output, "");
    }
  }
}

// The dry runs take the options and write nothing for them; --check tells
// whether each output could be written, and a refused one is its failure.
TEST(WebOutputs, TheDryRunsTakeTheOptionsAndCheckTellsEachOutputsVerdict) {
  Board board = MakeBoard("outputs-dry-run");
  MakeDirectories(board.root + "/www");
  MakeDirectories(board.root + "/vantor.prom");
  WriteWholeFile(board.root + "/www/stats.html", "the earlier page\n");
  Snapshot before = TakeSnapshot(board.root);
  const std::vector<std::string> outputs = {"--no-host-codes", "--html=www/stats.html",
                                            "--metrics=www/vantor.prom"};

  ChildResult json = RunVantor(RunOn(board, {"--json"}));
  ChildResult jsonWith = RunVantor(RunOn(board, With({"--json"}, outputs)));
  EXPECT_EQ(jsonWith.exitCode, 0) << jsonWith.errors;
  EXPECT_EQ(jsonWith.output, json.output);

  ChildResult check = RunVantor(RunOn(board, With(outputs, {"--check"})));
  EXPECT_EQ(check.exitCode, 0) << check.output << check.errors;
  EXPECT_NE(check.output.find("\nweb page:       " + board.root +
                              "/www/stats.html (17 bytes): can be replaced\n"
                              "metrics:        " +
                              board.root + "/www/vantor.prom: can be created\n"),
            std::string::npos)
      << check.output;
  EXPECT_TRUE(check.output.ends_with("\nvantor: ready\n")) << check.output;

  ChildResult refused = RunVantor(RunOn(board, {"--check", "--metrics=vantor.prom"}));
  EXPECT_EQ(refused.exitCode, 5) << refused.output << refused.errors;
  std::string line = "vantor: cannot replace " + board.root + "/vantor.prom: Is a directory\n";
  EXPECT_NE(refused.output.find("\nmetrics:        " + board.root +
                                "/vantor.prom: cannot be written: Is a directory\n"),
            std::string::npos)
      << refused.output;
  EXPECT_TRUE(refused.output.ends_with("\n" + line)) << refused.output;
  EXPECT_EQ(refused.errors, line);
  EXPECT_TRUE(TakeSnapshot(board.root) == before);
}

// A failed output ends the run at its own site after the bulletins are in
// place; it keeps its earlier file whole, and the outputs after it are
// not written.
TEST(WebOutputs, AFailedOutputEndsTheRunAtItsSiteAndKeepsItsEarlierFile) {
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    bool fileSizeLimit;
    int exitCode;
    const char* report;
    const char* line;  // after "vantor: ", @ for the board's directory
    bool pageWritten;
  } cases[] = {
      {"the page's directory missing",
       {"--html=missing/stats.html", "--metrics=vantor.prom"},
       false,
       3,
       "Runtime error 003 at 5100:0040.",
       "cannot replace @/missing/stats.html: No such file or directory",
       false},
      {"a disk that fills while the page is written",
       {"--html=stats.html", "--metrics=vantor.prom"},
       true,
       101,
       "Runtime error 101 at 5100:0050.",
       "cannot write @/stats.html: File too large",
       false},
      {"a directory in place of the metrics",
       {"--html=stats.html", "--metrics=prom"},
       false,
       5,
       "Runtime error 005 at 5200:0010.",
       "cannot replace @/prom: Is a directory",
       true},
      {"read-only metrics",
       {"--metrics=read-only.prom", "--html=stats.html"},
       false,
       5,
       "Runtime error 005 at 5200:0010.",
       "cannot replace @/read-only.prom: the file is made read-only (no write bit)",
       true},
  };
  Snapshot complete = CompleteBulletins({}, {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board board = MakeBoard("output-fails");
    MakeDirectories(board.root + "/prom");
    WriteWholeFile(board.root + "/stats.html", "the earlier page\n");
    WriteWholeFile(board.root + "/vantor.prom", "the earlier metrics\n");
    WriteWholeFile(board.root + "/read-only.prom", "the earlier metrics\n");
    chmod((board.root + "/read-only.prom").c_str(), 0444);
    ChildRun run = RunOn(board, c.arguments);
    // Room for each bulletin, none for the page of about 35 KiB.
    if (c.fileSizeLimit) {
      run.inChild = [] {
        rlimit limit{20000, 20000};
        setrlimit(RLIMIT_FSIZE, &limit);
      };
    }
    ChildResult result = RunVantor(run);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output << result.errors;
    EXPECT_NE(result.output.find(c.report), std::string::npos) << result.output;
    std::string line = std::string("vantor: ") + c.line + "\n";
    line.replace(line.find('@'), 1, board.root);
    EXPECT_EQ(result.errors, line);
    EXPECT_TRUE(TakeSnapshot(board.text) == complete);
    std::string page = ReadWholeFile(board.root + "/stats.html");
    EXPECT_EQ(page.starts_with("<!DOCTYPE html>"), c.pageWritten) << page.substr(0, 40);
    EXPECT_EQ(ReadWholeFile(board.root + "/vantor.prom"), "the earlier metrics\n");
    EXPECT_EQ(ReadWholeFile(board.root + "/read-only.prom"), "the earlier metrics\n");
    EXPECT_EQ(Entries(board.root),
              (std::set<std::string>{"LOGS", "TEXT", "VANTOR.CFG", "host", "prom", "read-only.prom",
                                     "stats.html", "vantor.prom"}));
  }
}

// Each output's path is walked by the rule of every other path, and its
// file replaced only as a bulletin's is: a link of another account is
// refused wherever it stands, a FIFO is replaced and never opened.
TEST(WebOutputs, AnOutputsPathFollowsNoLinkOfAnotherAccount) {
  if (!RunsAsRoot("links of another account on an output's path")) return;
  const struct {
    const char* what;
    const char* option;
    int exitCode;
    const char* line;  // after "vantor: ", @ for the board's directory
  } cases[] = {
      {"a link of another account as the page", "--html=www/theirs.html", 5,
       "cannot replace @/www/theirs.html: a symbolic link owned by another account"},
      {"a link of another account as a directory on the way", "--metrics=theirs/vantor.prom", 5,
       "cannot replace @/theirs: a symbolic link owned by another account"},
      {"a FIFO as the metrics", "--metrics=www/fifo.prom", 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board board = MakeBoard("output-links");
    MakeDirectories(board.root + "/www");
    MakeDirectories(board.root + "/secret");
    WriteWholeFile(board.root + "/secret/file", "root's own\n");
    chmod((board.root + "/secret").c_str(), 0700);
    std::filesystem::create_symlink(board.root + "/secret/file", board.root + "/www/theirs.html");
    std::filesystem::create_symlink(board.root + "/secret", board.root + "/theirs");
    ASSERT_EQ(lchown((board.root + "/www/theirs.html").c_str(), kBoardUser, kBoardGroup), 0);
    ASSERT_EQ(lchown((board.root + "/theirs").c_str(), kBoardUser, kBoardGroup), 0);
    ASSERT_EQ(mkfifo((board.root + "/www/fifo.prom").c_str(), 0644), 0);
    ChildRun run = RunOn(board, {c.option});
    run.timeoutSeconds = 20;
    ChildResult result = RunVantor(run);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output << result.errors;
    EXPECT_EQ(ReadWholeFile(board.root + "/secret/file"), "root's own\n");
    EXPECT_EQ(Entries(board.root + "/secret"), std::set<std::string>{"file"});
    if (c.line != nullptr) {
      std::string line = std::string("vantor: ") + c.line + "\n";
      line.replace(line.find('@'), 1, board.root);
      EXPECT_EQ(result.errors, line);
    } else {
      EXPECT_EQ(result.errors, "");
      struct stat info {};
      ASSERT_EQ(lstat((board.root + "/www/fifo.prom").c_str(), &info), 0);
      EXPECT_TRUE(S_ISREG(info.st_mode));
    }
  }
}

// A root run over the board account's node file writes its outputs as that
// account: in the board's own directory they are the account's files; in
// one of root's alone they cannot be written.
TEST(WebOutputs, ARootRunWritesItsOutputsAsTheNodeFilesOwner) {
  if (!RunsAsRoot("a root run over the board account's node file")) return;
  std::string whyNot;
  Board board = MakeSharedBoard("outputs-as-account", &whyNot);
  if (board.root.empty()) GTEST_SKIP() << "another user could not reach the board: " << whyNot;
  std::string www = board.root + "/www";
  std::string rootOnly = board.root + "/root-only";
  MakeDirectories(www);
  MakeDirectories(rootOnly);
  chmod(rootOnly.c_str(), 0755);
  for (const std::string& directory : {board.text, www}) {
    ASSERT_EQ(chown(directory.c_str(), kBoardUser, kBoardGroup), 0);
  }
  ASSERT_EQ(chown((board.host + "/SFNODE.DAT").c_str(), kBoardUser, kBoardGroup), 0);

  ChildResult result =
      RunVantor(RunOn(board, {"--quiet", "--html=www/stats.html", "--metrics=www/vantor.prom"}));
  EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
  for (const char* name : {"stats.html", "vantor.prom"}) {
    struct stat info {};
    ASSERT_EQ(stat((www + "/" + name).c_str(), &info), 0) << name;
    EXPECT_EQ(info.st_uid, kBoardUser) << name;
    EXPECT_EQ(info.st_gid, kBoardGroup) << name;
  }

  ChildResult refused = RunVantor(RunOn(board, {"--quiet", "--metrics=root-only/vantor.prom"}));
  EXPECT_EQ(refused.exitCode, 5) << refused.output << refused.errors;
  EXPECT_TRUE(refused.errors.ends_with("vantor: cannot replace " + rootOnly +
                                       "/vantor.prom: Permission denied\n"))
      << refused.errors;
  EXPECT_TRUE(Entries(rootOnly).empty());
}

}  // namespace
}  // namespace vantor::test
