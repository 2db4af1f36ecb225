#include "log/block_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "keyword_oracle.h"
#include "marking_ways.h"

namespace vantor {
namespace {

using namespace std::string_literals;

using Figures = test::PlainFigures;
using test::MarkingWay;
using test::WaysToTest;

Figures IndependentCount(const std::string& log) { return test::CountByPlainTests(log); }

// The scan's count of `log`, read in blocks of `blockSize` bytes.
Figures ScanCount(const std::string& log, std::size_t blockSize, MarkingWay way) {
  static LogScan scan;
  ResetLogScan(scan);
  // What lies behind each block must not matter.
  std::memset(scan.buffer, 'N', sizeof scan.buffer);
  for (std::size_t at = 0; at < log.size() && !scan.ended; at += blockSize) {
    std::size_t count = std::min(blockSize, log.size() - at);
    std::memcpy(ReadArea(scan), log.data() + at, count);
    test::ScanReadBlock(scan, count, way);
  }
  test::FinishLogScan(scan, way);
  Figures figures;
  figures.lines = scan.lines;
  AddTally(scan.tally, figures.counts);
  return figures;
}

void ExpectSameFigures(const std::string& log, std::size_t blockSize, MarkingWay way,
                       const std::string& name) {
  Figures expected = IndependentCount(log);
  Figures actual = ScanCount(log, blockSize, way);
  ASSERT_EQ(actual.lines, expected.lines)
      << name << ", blocks of " << blockSize << ", way " << static_cast<int>(way);
  for (int k = 1; k <= kKeywordCount; ++k) {
    ASSERT_EQ(actual.counts[k], expected.counts[k])
        << name << ", blocks of " << blockSize << ", way " << static_cast<int>(way) << ", keyword "
        << k;
  }
}

// A processor with the widest way has the narrower ones too.
TEST(BlockScan, ThePortableWayIsAlwaysThereAndAWayBringsTheNarrowerOnes) {
  EXPECT_TRUE(test::ProcessorHas(MarkingWay::kPortable));
  if (test::ProcessorHas(MarkingWay::kThirtyTwoBytes)) {
    EXPECT_TRUE(test::ProcessorHas(MarkingWay::kSixteenBytes));
  }
}

struct LogCase {
  const char* name;
  std::string log;
  std::int64_t lines;
  std::int64_t callers;
};

const std::string kPad(73, ' ');

const LogCase kLogCases[] = {
    {"empty", "", 0, 0},
    {"three lines", "caller\r\nCALLER caller\r\nno one\r\n", 3, 2},
    {"last line without an end", "caller\r\ncaller", 2, 2},
    {"last line ends with CR alone", "caller\r\ncaller\r", 2, 2},
    {"CR alone ends a line", "caller\rcaller\r\rcaller", 4, 3},
    {"LF alone ends a line", "caller\ncaller\ncaller\n", 3, 3},
    {"last line ends with LF alone", "caller\ncaller", 2, 2},
    {"LF LF is an empty line", "caller\n\ncaller\n\n", 4, 2},
    {"LF CR is an empty line", "caller\n\rcaller\n\r", 4, 2},
    {"CR CR LF is an empty line", "caller\r\r\ncaller", 3, 2},
    {"CR LF LF is an empty line", "caller\r\n\ncaller\r\n", 3, 2},
    {"every end mixed", "caller\rcaller\r\ncaller\ncaller\n\rcaller\r\r\ncaller\r", 8, 6},
    {"Ctrl-Z ends the log", "caller\r\ncal\x1aler\r\ncaller\r\n", 2, 1},
    {"Ctrl-Z after a line's bytes", "caller\r\ncaller\x1a", 2, 2},
    {"Ctrl-Z after a lone LF", "caller\ncaller\n\x1a\ncaller\n", 2, 2},
    {"Ctrl-Z between CR and LF", "caller\r\x1a\ncaller\n", 1, 1},
    {"Ctrl-Z first",
     "\x1a"
     "caller\r\n",
     0, 0},
    {"Ctrl-Z at a line's start",
     "caller\r\n\x1a"
     "caller\r\n",
     1, 1},
    {"byte 0 ends the searched text", "x\0caller\r\ncaller\0\r\nca\0ller\r\n"s, 3, 1},
    {"byte 0 before a lone LF", "x\0\ncaller\0\ncaller\n\0caller\r"s, 4, 2},
    {"keyword ends at column 79", kPad.substr(0, 73) + "caller\r\n", 1, 1},
    {"keyword ends at column 80", kPad.substr(0, 73) + " caller\r\n", 1, 0},
    {"keyword ends at column 79 before a lone LF", kPad + "caller\n" + kPad + "caller\r", 2, 2},
    {"keyword ends at column 80 before a lone LF", kPad + " caller\ncaller\n", 2, 1},
    {"keyword past column 79 of a long LF-ended line", std::string(300, '.') + "caller\ncaller\n",
     2, 1},
    {"keyword past column 79 of a long line", std::string(300, '.') + "caller\r\ncaller\r\n", 2, 1},
    {"long line, keyword before the cut", "caller" + std::string(300, '.') + "\r\n", 1, 1},
    {"long last line without an end", "caller" + std::string(1000, '.') + "caller", 1, 1},
    {"keyword across a CR", "cal\rler\r\n", 2, 0},
    {"keyword across a CR LF", "call\r\ner\r\n", 2, 0},
    {"keyword across a lone LF", "cal\nler\n", 2, 0},
    {"keyword across an LF CR", "cal\n\rler\n", 3, 0},
    {"small, capital and mixed letters", "caller\r\nCaLlEr\r\nCALLER\r\n", 3, 3},
    {"high bytes are not letters",
     "C\xC1LLER\r\n\xE3"
     "aller\r\ncaller\xFF\r\n",
     3, 1},
    {"keyword at the very end", "no\r\ncaller", 2, 1},
    // "DOOR BUL" is found by its bytes "R BU" and checked from 3 bytes back.
    {"keyword found inside it, at a line's start", "DOOR BUL\r\ndoor bul\r\nxDoor Bul\r\n", 3, 0},
    {"keyword found inside it, its start in the line before", "xDOO\r\nR BUL\r\nDOO\rR BUL\r\n", 4,
     0},
};

TEST(BlockScan, CountsAsThePlainRulesInEveryWayAndBlockSize) {
  for (const LogCase& c : kLogCases) {
    Figures expected = IndependentCount(c.log);
    ASSERT_EQ(expected.lines, c.lines) << c.name;
    ASSERT_EQ(expected.counts[NumberOf(Event::Caller)], c.callers) << c.name;
    for (MarkingWay way : WaysToTest()) {
      for (std::size_t blockSize :
           {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{63},
            std::size_t{64}, std::size_t{65}, std::size_t{80}, std::size_t{81}, kLogBlockSize}) {
        ExpectSameFigures(c.log, blockSize, way, c.name);
      }
    }
  }
}

// A log of random lines made of keyword pieces in random case, filler,
// high bytes, now and then a byte 0 or an LF inside a line, lines of up to
// 300 bytes, each ended by one of `ends` (CR LF most often when it is
// first).
std::string GeneratedLog(std::mt19937& random, std::size_t size, bool withZeros,
                         const std::vector<std::string>& ends = {"\r\n", "\r", "\n"}) {
  static const std::string kFiller =
      " .:-\\0123456789ABCDEFGHIJKLMNOPRSTUVWXYZ`{|}~@[\x80\xFE\xE1\n";
  std::string log;
  while (log.size() < size) {
    std::size_t length = random() % 8 == 0 ? random() % 300 : random() % 70;
    std::string line;
    while (line.size() < length) {
      switch (random() % 4) {
        case 0:
        case 1: {
          std::string_view keyword = EventKeyword(1 + static_cast<int>(random() % kKeywordCount));
          std::size_t from = random() % 4 == 0 ? random() % keyword.size() : 0;
          for (std::size_t i = from; i < keyword.size(); ++i) {
            char c = keyword[i];
            line += (c >= 'A' && c <= 'Z' && random() % 2) ? static_cast<char>(c + 32) : c;
          }
          break;
        }
        case 2:
          line += kFiller[random() % kFiller.size()];
          break;
        default:
          line += withZeros && random() % 60 == 0 ? '\0' : ' ';
      }
    }
    log += line;
    std::size_t end = random() % 20;
    log += ends[end < ends.size() ? end : 0];
  }
  return log;
}

TEST(BlockScan, WholeLogsCountAsEightyFourPlainSubstringTests) {
  std::mt19937 random(28800);
  struct WholeLog {
    const char* name;
    std::string log;
  };
  const WholeLog logs[] = {
      {"without bytes 0", GeneratedLog(random, 700 * 1024, false)},
      {"with bytes 0", GeneratedLog(random, 700 * 1024, true)},
      {"lines ended by LF", GeneratedLog(random, 700 * 1024, true, {"\n"})},
      {"every end mixed alike",
       GeneratedLog(random, 700 * 1024, true, {"\r\n", "\r", "\n", "\n\r", "\r\r\n", "\n\n"})},
      {"ending in a long line",
       GeneratedLog(random, 300 * 1024, false) + std::string(5000, 'x') + "caller"},
  };
  for (const WholeLog& log : logs) {
    for (MarkingWay way : WaysToTest()) {
      for (std::size_t blockSize : {kLogBlockSize, std::size_t{4099}, std::size_t{100}}) {
        ExpectSameFigures(log.log, blockSize, way, log.name);
      }
    }
  }
}

// A keyword found by bytes inside it is checked from its start, which for
// a block's first line would lie in the bytes of an earlier block.
TEST(BlockScan, NoKeywordBeginsBeforeTheFirstLineOfABlock) {
  static LogScan scan;
  for (MarkingWay way : WaysToTest()) {
    ResetLogScan(scan);
    // The first line is carried into the second block and taken there;
    // the third block then begins after the room that held it.
    for (const char* block : {"xxDOO", "\r\n", "R BUL\r\n"}) {
      std::memcpy(ReadArea(scan), block, std::strlen(block));
      test::ScanReadBlock(scan, std::strlen(block), way);
    }
    test::FinishLogScan(scan, way);
    Figures figures;
    AddTally(scan.tally, figures.counts);
    EXPECT_EQ(scan.lines, 2) << static_cast<int>(way);
    EXPECT_EQ(figures.counts[NumberOf(Event::DoorBul)], 0) << static_cast<int>(way);
  }
}

// Lines that end on each side of every block end: the number of lines
// counted after each block is that of the lines whose end is known by
// then, in logs of every line end.
TEST(BlockScan, CountsEachLineOnceWhateverBlockItEndsIn) {
  static LogScan scan;
  for (std::string end : {"\r\n", "\n", "\r", "\n\r", "\r\r\n"}) {
    std::string log;
    while (log.size() < 3000) log += "Caller on node " + std::to_string(log.size() % 9) + end;
    for (MarkingWay way : WaysToTest()) {
      for (std::size_t blockSize = 1; blockSize <= 130; ++blockSize) {
        ResetLogScan(scan);
        // The lines whose end is known from bytes [0, decided): one at
        // each LF, and at each CR once the byte after it has been read.
        std::int64_t known = 0;
        std::size_t decided = 0;
        for (std::size_t at = 0; at < log.size(); at += blockSize) {
          std::size_t count = std::min(blockSize, log.size() - at);
          std::memcpy(ReadArea(scan), log.data() + at, count);
          test::ScanReadBlock(scan, count, way);
          for (; decided < at + count; ++decided) {
            if (log[decided] == '\r' && decided + 1 == at + count) break;
            known += log[decided] == '\n' || (log[decided] == '\r' && log[decided + 1] != '\n');
          }
          ASSERT_EQ(scan.lines, known) << blockSize << " " << at;
        }
        test::FinishLogScan(scan, way);
        ASSERT_EQ(scan.lines, IndependentCount(log).lines) << blockSize;
      }
    }
  }
}

// Where a Ctrl-Z ended the log, counted in the log's bytes whatever the
// blocks and the line carried across them.
TEST(BlockScan, TellsTheByteOfTheCtrlZThatEndsTheLog) {
  static LogScan scan;
  const std::string longLine(300, 'x');
  const struct {
    const char* what;
    std::string log;
    std::int64_t ctrlZAt;
  } kCases[] = {
      {"no Ctrl-Z", "Caller\r\nCaller\r\n", -1},
      {"a Ctrl-Z first",
       "\x1A"
       "Caller\r\n",
       0},
      {"a Ctrl-Z after two lines",
       "Caller\r\nCaller\r\n\x1A"
       "Caller\r\n",
       16},
      {"a Ctrl-Z in a line cut at 79 bytes",
       longLine + "\x1A"
                  "Caller\r\n",
       300},
      {"the first of two", "ab\x1A\r\n\x1A", 2},
      {"a Ctrl-Z as the last byte", "Caller\r\n\x1A", 8},
  };
  for (const auto& c : kCases) {
    for (MarkingWay way : WaysToTest()) {
      for (std::size_t blockSize :
           {std::size_t{1}, std::size_t{7}, std::size_t{64}, kLogBlockSize}) {
        ResetLogScan(scan);
        for (std::size_t at = 0; at < c.log.size() && !scan.ended; at += blockSize) {
          std::size_t count = std::min(blockSize, c.log.size() - at);
          std::memcpy(ReadArea(scan), c.log.data() + at, count);
          test::ScanReadBlock(scan, count, way);
        }
        test::FinishLogScan(scan, way);
        EXPECT_EQ(scan.ctrlZAt, c.ctrlZAt)
            << c.what << ", blocks of " << blockSize << ", way " << static_cast<int>(way);
      }
    }
  }
  // A hole's zeros count as bytes of the log, those past what the scan
  // takes of them too.
  ResetLogScan(scan);
  for (std::string_view piece : {"caller\r\n", "", "\x1A"}) {
    if (piece.empty()) {
      ScanZeroBytes(scan, 1000);
      continue;
    }
    std::memcpy(ReadArea(scan), piece.data(), piece.size());
    vantor::ScanReadBlock(scan, piece.size());
  }
  EXPECT_EQ(scan.ctrlZAt, 1008);
}

// A log of data and holes: the data read in blocks of `blockSize`, each
// hole given as its length alone.
struct LogPiece {
  std::string data;
  std::uint64_t zeros = 0;  // a hole after the data
};

Figures ScanWithHoles(const std::vector<LogPiece>& pieces, std::size_t blockSize) {
  static LogScan scan;
  ResetLogScan(scan);
  for (const LogPiece& piece : pieces) {
    for (std::size_t at = 0; at < piece.data.size() && !scan.ended; at += blockSize) {
      std::size_t count = std::min(blockSize, piece.data.size() - at);
      std::memcpy(ReadArea(scan), piece.data.data() + at, count);
      vantor::ScanReadBlock(scan, count);
    }
    if (piece.zeros != 0) ScanZeroBytes(scan, piece.zeros);
  }
  vantor::FinishLogScan(scan);
  Figures figures;
  figures.lines = scan.lines;
  AddTally(scan.tally, figures.counts);
  return figures;
}

// The same bytes written out in full, a hole of more than `longest` zeros
// written as `longest`: past 79 zeros a line keeps no more, by the plain
// rules as well.
std::string WrittenInFull(const std::vector<LogPiece>& pieces, std::uint64_t longest = 300) {
  std::string log;
  for (const LogPiece& piece : pieces) {
    log += piece.data;
    log.append(static_cast<std::size_t>(std::min(piece.zeros, longest)), '\0');
  }
  return log;
}

// Holes count as the zero bytes they hold: they end the searched text of
// their line, which goes on to its line end, a hole of 2^40 zeros included.
TEST(BlockScan, AHoleCountsAsTheZeroBytesItHolds) {
  const struct {
    const char* name;
    std::vector<LogPiece> pieces;
  } cases[] = {
      {"a line of zeros between lines", {{"caller\r\n", 100}, {"\r\ncaller\r\n"}}},
      {"a hole inside a line", {{"caller", 5}, {"caller\r\n"}}},
      {"a hole first", {{"", 3}, {"caller\r\nexecuted door a\r\n"}}},
      {"a hole after a CR", {{"caller\r", 1}, {"\ncaller"}}},
      {"a hole before an LF", {{"caller\r\nrip", 1}, {"\nDoor B"}}},
      {"holes of 78 to 81 zeros", {{"C", 78}, {"\r\n", 79}, {"x\r\n", 80}, {"y", 81}, {"z"}}},
      {"a long line, then a hole", {{std::string(100, 'a') + "caller", 10}, {"\r\nrip \r\n"}}},
      {"a hole, then a Ctrl-Z",
       {{"caller\r\n", 10},
        {"\x1A"
         "caller\r\n"}}},
      {"a log that ends in a hole", {{"caller\r\nlocal log on", 4096}}},
      {"holes of 2^40 zeros", {{"caller\r\n", 1ULL << 40}, {"\r\ncaller\r\n", 1ULL << 40}}},
  };
  for (const auto& c : cases) {
    Figures expected = IndependentCount(WrittenInFull(c.pieces));
    for (std::size_t blockSize : {std::size_t{1}, std::size_t{7}, kLogBlockSize}) {
      Figures actual = ScanWithHoles(c.pieces, blockSize);
      SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(blockSize));
      ASSERT_EQ(actual.lines, expected.lines);
      for (int k = 1; k <= kKeywordCount; ++k) ASSERT_EQ(actual.counts[k], expected.counts[k]) << k;
    }
  }
}

}  // namespace
}  // namespace vantor
