#include "log/scanner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/colours.h"
#include "count_line.h"
#include "keyword_oracle.h"
#include "log/block_scan.h"
#include "log/keywords.h"
#include "platform_double.h"
#include "runtime/console.h"
#include "settings/run_settings.h"

namespace vantor {
namespace {

using test::ResetProcess;
using test::ScreenRow;

// A fresh directory made current for one test; the log directory of the
// zeroed node record is empty, so the scan opens Callers.Log here.
class ScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcess();
    directory_ = std::filesystem::path(::testing::TempDir()) /
                 ("scan-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_);
    MoveCursor(1, 7);  // where the banner leaves it
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }
  void WriteLog(const std::string& bytes) {
    std::ofstream(directory_ / "Callers.Log", std::ios::binary) << bytes;
  }

  std::filesystem::path directory_;
  std::filesystem::path previous_;
};

const std::string kSmallLog =
    "12:00  Caller on Node 3 at 2400 bps, ANSI\r\n"
    "12:01  Local Log On, Node 1\r\n"
    "12:02  Executed Door C\r\n"
    "12:03  Requested D:\\CD\\A.ZIP, executed door z\r\n"
    "12:04  Requested K:\\CD\\B.ZIP\r\n"
    "12:05  Improper return from Door C\r\n";

struct CounterExpectation {
  Event event;
  std::int64_t count;
};

TEST_F(ScanTest, CountsTheKeywordsOfEveryLineAndShowsRows7And8) {
  WriteLog(kSmallLog);
  ScanCallersLog();

  EXPECT_EQ(RunStatistics.linesScanned, 6);
  const CounterExpectation expected[] = {
      {Event::LocalLogOn, 1}, {Event::Bps2400, 1}, {Event::Caller, 1},     {Event::Ansi, 1},
      {Event::Node1, 1},      {Event::Node3, 1},   {Event::RequestedD, 1}, {Event::RequestedK, 1},
      {Event::DoorC, 1},      {Event::DoorZ, 1},   {Event::Improper, 1},   {Event::NewUser, 0},
      {Event::DoorA, 0},
  };
  for (auto [event, count] : expected)
    EXPECT_EQ(RunStatistics.CountOf(event), count) << EventKeyword(event);
  EXPECT_EQ(RunStatistics.cdRomTotal, 2);
  EXPECT_EQ(RunStatistics.doorTotal, 2);  // the improper return is not a door use

  EXPECT_EQ(ScreenRow(7), " \xFE Please Hold... Scanning Line Number: 6");
  EXPECT_EQ(ScreenRow(8), " \xFE There Were 504 Calculations Made!");
  struct Colour {
    int column, row, colour;
  };
  for (auto [column, row, colour] :
       {Colour{2, 7, kLightCyan}, Colour{40, 7, kLightCyan}, Colour{41, 7, kWhite},
        Colour{2, 8, kLightMagenta}, Colour{36, 8, kLightMagenta}}) {
    EXPECT_EQ(Screen.At(column, row).attribute.foreground, colour) << column << "," << row;
  }
  EXPECT_EQ(Screen.cursorColumn, 1);
  EXPECT_EQ(Screen.cursorRow, 9);
}

TEST_F(ScanTest, LeavesLocalLogonsOutOnlyWhenConfiguredSo) {
  for (bool include : {true, false}) {
    ResetProcess();
    RunSettings.includeLocalLogons = include;
    WriteLog(kSmallLog + "LOCAL LOG ON\r\n");
    ScanCallersLog();
    EXPECT_EQ(RunStatistics.CountOf(Event::LocalLogOn), include ? 2 : 0);
    EXPECT_EQ(RunStatistics.cdRomTotal, 2);
    EXPECT_EQ(RunStatistics.doorTotal, 2);
    EXPECT_EQ(ScreenRow(8), " \xFE There Were 588 Calculations Made!") << include;
  }
}

TEST_F(ScanTest, EmptyLogShowsNoLineNumberAndNoCalculations) {
  WriteLog("");
  ScanCallersLog();
  EXPECT_EQ(ScreenRow(7), " \xFE Please Hold... Scanning Line Number:");
  EXPECT_EQ(ScreenRow(8), " \xFE There Were 0 Calculations Made!");
  EXPECT_EQ(RunStatistics.linesScanned, 0);
  for (int k = 1; k <= kKeywordCount; ++k) EXPECT_EQ(RunStatistics.counters[k], 0);
}

// The stage's own reads: it reads the log a block at a time until a read
// gives nothing or a Ctrl-Z ends it, takes the last line at the end, joins
// the lines that its reads split, and notes the byte of the Ctrl-Z. The
// line rules themselves are block_scan_test.cpp's.
struct ReadCase {
  const char* name;
  std::string log;
  std::int64_t lines;
  std::int64_t callers;
  std::int64_t ctrlZAt = -1;
};

const ReadCase kReadCases[] = {
    {"Ctrl-Z in the second read block",
     std::string(kLogBlockSize, 'x') + "\r\ncaller\r\n\x1a" + "caller\r\n", 2, 1,
     static_cast<std::int64_t>(kLogBlockSize) + 10},
    {"CR LF split between two read blocks", std::string(kLogBlockSize - 1, 'x') + "\r\ncaller\r\n",
     2, 1},
    {"CR at a read block's end, no LF after it", std::string(kLogBlockSize - 1, 'x') + "\rcaller\n",
     2, 1},
    {"LF at a read block's end, LF after it", std::string(kLogBlockSize - 1, 'x') + "\n\ncaller", 3,
     1},
    {"CR LF at a read block's end", std::string(kLogBlockSize - 2, 'x') + "\r\n\rcaller", 3, 1},
};

TEST_F(ScanTest, ReadsTheWholeLogInReadBlocks) {
  for (const ReadCase& c : kReadCases) {
    ResetProcess();
    MoveCursor(1, 7);
    WriteLog(c.log);
    ScanCallersLog();
    EXPECT_EQ(RunStatistics.linesScanned, c.lines) << c.name;
    EXPECT_EQ(RunStatistics.CountOf(Event::Caller), c.callers) << c.name;
    EXPECT_EQ(CallersLogEnd.ctrlZAt, c.ctrlZAt) << c.name;
    EXPECT_EQ(ScreenRow(7), " \xFE Please Hold... Scanning Line Number: " + std::to_string(c.lines))
        << c.name;
  }
}

TEST_F(ScanTest, MissingLogEndsTheRunWithError2BeforeAnythingIsShown) {
  try {
    ScanCallersLog();
    FAIL() << "the scan went on without a log";
  } catch (const RunEnded& end) {
    EXPECT_EQ(end.exitCode, 2);
  }
  EXPECT_EQ(ScreenRow(7), "Runtime error 002 at 2200:0010.");
  EXPECT_EQ(ScreenRow(8), "");
}

// The same counts as 84 plain substring tests per line, on a log several
// read blocks long whose lines are cut, split across blocks and mixed case;
// with bytes 0 in the lines (each ends the text searched in its line) and
// without, with lines ended by CR LF, by LF alone and by both.
TEST_F(ScanTest, LargeLogCountsEqualPlainSubstringTests) {
  struct LargeLogCase {
    const char* name;
    std::string fill;  // the bytes between keywords
    std::string end;   // of each line
  };
  const LargeLogCase cases[] = {
      {"with bytes 0", std::string("aZ \\:-0\0", 8), "\r\n"},
      {"without bytes 0, lone LFs among CR LFs", std::string("aZ \\:-0\n", 8), "\r\n"},
      {"lines ended by LF", std::string("aZ \\:-0\0", 8), "\n"},
  };
  for (const LargeLogCase& c : cases) {
    ResetProcess();
    MoveCursor(1, 7);
    std::mt19937 random(28800);
    std::string log;
    while (log.size() < 900 * 1024) {
      std::string line;
      std::size_t length = random() % 140;
      while (line.size() < length) {
        if (random() % 3 == 0) {
          line += EventKeyword(1 + static_cast<int>(random() % kKeywordCount));
        } else {
          line += c.fill[random() % c.fill.size()];
        }
        if (random() % 5 == 0) line.back() = static_cast<char>(std::tolower(line.back()));
      }
      log += line + c.end;
    }
    const test::PlainFigures expected = test::CountByPlainTests(log);
    WriteLog(log);
    ScanCallersLog();
    EXPECT_EQ(RunStatistics.linesScanned, expected.lines) << c.name;
    for (int k = 1; k <= kKeywordCount; ++k) {
      EXPECT_EQ(RunStatistics.counters[k], expected.counts[k]) << c.name << ", keyword " << k;
    }
    EXPECT_EQ(ScreenRow(7),
              " \xFE Please Hold... Scanning Line Number: " + std::to_string(expected.lines))
        << c.name;
  }
}

// The line number is written once a block, yet a break taken at any
// console write or file operation of the scan leaves the screen that
// writing it after every line leaves: the label, the number of the lines
// counted so far, then "^C". With a log of several read blocks, a break at
// every point where the scan tests for one shows each block's number.
TEST_F(ScanTest, BreakAtAnyPointFollowsTheNumberOfTheLinesCounted) {
  std::string log;
  for (int i = 0; log.size() < 700 * 1024; ++i) {
    log += "12:00  Caller on Node " + std::to_string(i % 8 + 1) + " at 2400 bps\r\n";
  }
  WriteLog(log);
  // The lines counted after each 256 KiB block: those whose CR is followed
  // by a byte of the blocks read so far.
  std::vector<std::int64_t> blockEnds = {0};
  constexpr std::size_t kBlock = 256 * 1024;
  for (std::size_t end = kBlock; end < log.size() + kBlock; end += kBlock) {
    std::int64_t lines = 0;
    for (std::size_t i = 0; i + 1 < std::min(end, log.size() + 1); ++i) lines += log[i] == '\r';
    blockEnds.push_back(lines);
  }
  const std::int64_t total = blockEnds.back();

  ScanCallersLog();
  const int signalTests = test::Double.signalTests;
  ASSERT_EQ(RunStatistics.linesScanned, total);

  const std::string label = " \xFE Please Hold... Scanning Line Number: ";
  std::vector<std::int64_t> shown;
  for (int n = 1; n <= signalTests; ++n) {
    ResetProcess();
    MoveCursor(1, 7);
    test::Double.breakAtSignalTest = n;
    try {
      ScanCallersLog();
      FAIL() << "no break at test " << n;
    } catch (const RunEnded& end) {
      EXPECT_EQ(end.exitCode, 255);
    }
    std::string row = ScreenRow(7);
    if (row.size() < label.size()) continue;  // before the label: nothing of the scan shown
    ASSERT_EQ(row.substr(0, label.size()), label) << n;
    if (row.substr(row.size() - 2) != "^C") {
      // After the last number: the "^C" is on row 8.
      EXPECT_EQ(row, label + std::to_string(total)) << n;
      EXPECT_EQ(ScreenRow(8).find("^C"), ScreenRow(8).size() - 2) << n;
      shown.push_back(total);
      continue;
    }
    std::string digits = row.substr(label.size(), row.size() - label.size() - 2);
    shown.push_back(digits.empty() ? 0 : std::stoll(digits));
    EXPECT_EQ(ScreenRow(8), "") << n;
    EXPECT_EQ(Screen.cursorRow, 8) << n;
    EXPECT_EQ(Screen.cursorColumn, 1) << n;
  }
  // Every number shown with the break is one the screen showed between
  // blocks, they come in order, and each of them is seen.
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  for (std::int64_t number : shown) {
    EXPECT_NE(std::find(blockEnds.begin(), blockEnds.end(), number), blockEnds.end()) << number;
  }
  for (std::int64_t number : blockEnds) {
    EXPECT_NE(std::find(shown.begin(), shown.end(), number), shown.end()) << number;
  }
}

// On a screen too narrow or too short for the number at column 41 of row
// 7, each line's write wraps or lands at the cursor, so the numbers are
// written line by line: the screen ends as writing the number after every
// line leaves it, on every screen size.
TEST_F(ScanTest, EveryScreenSizeEndsAsWritingTheNumberAfterEveryLine) {
  std::string log;
  for (int i = 0; i < 1200; ++i) log += "Caller\r\n";
  WriteLog(log);
  struct Size {
    int columns, rows;
  };
  for (Size size : {Size{80, 25}, Size{45, 25}, Size{44, 25}, Size{42, 25}, Size{41, 25},
                    Size{40, 25}, Size{20, 12}, Size{80, 7}, Size{45, 7}, Size{80, 6}}) {
    // What writing the number after every line leaves.
    ResetProcess();
    test::Double.startup.columns = size.columns;
    test::Double.startup.rows = size.rows;
    SetUpConsole();
    MoveCursor(1, 7);
    SetTextColour(kLightCyan);
    MoveCursor(2, 7);
    WriteText("\xFE Please Hold... Scanning Line Number: ");
    SetTextColour(kWhite);
    for (int line = 1; line <= 1200; ++line) {
      MoveCursor(41, 7);
      WriteText(std::to_string(line));
    }
    MoveCursor(2, 8);
    SetTextColour(kLightMagenta);
    WriteLine("\xFE There Were 100800 Calculations Made!");
    const std::string expected(reinterpret_cast<const char*>(Screen.cells), sizeof Screen.cells);
    const int expectedColumn = Screen.cursorColumn, expectedRow = Screen.cursorRow;

    ResetProcess();
    test::Double.startup.columns = size.columns;
    test::Double.startup.rows = size.rows;
    SetUpConsole();
    MoveCursor(1, 7);
    ScanCallersLog();
    EXPECT_EQ(RunStatistics.linesScanned, 1200);
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(Screen.cells), sizeof Screen.cells) ==
                expected)
        << size.columns << "x" << size.rows << ": row 7 " << ScreenRow(7);
    EXPECT_EQ(Screen.cursorColumn, expectedColumn) << size.columns << "x" << size.rows;
    EXPECT_EQ(Screen.cursorRow, expectedRow) << size.columns << "x" << size.rows;
  }
}

TEST(ScanFigures, CountPastSixteenAndThirtyTwoBitsExactly) {
  RunStatisticsRecord statistics;
  statistics.CountOf(Event::Caller) = 32767;
  test::CountLine("CALLER", statistics);
  EXPECT_EQ(statistics.CountOf(Event::Caller), 32768);

  for (int k = NumberOf(Event::RequestedD); k <= NumberOf(Event::RequestedK); ++k)
    statistics.counters[k] = 5000;
  for (int k = NumberOf(Event::DoorA); k <= NumberOf(Event::DoorZ); ++k)
    statistics.counters[k] = 2000;
  // Their neighbours count in neither total.
  for (Event outside :
       {Event::ForSysopOnly, Event::EnteredSfRom, Event::NonPublic, Event::Improper})
    statistics.CountOf(outside) = 7;
  CompleteScanFigures(statistics, true);
  EXPECT_EQ(statistics.cdRomTotal, 40000);
  EXPECT_EQ(statistics.doorTotal, 48000);

  EXPECT_EQ(CalculationsMade(3), 252);
  EXPECT_EQ(CalculationsMade(25565282), 2147483688);
}

}  // namespace
}  // namespace vantor
