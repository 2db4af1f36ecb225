// The callers log, read as the scan reads it: the input is the log, after
// two bytes that choose the size of the blocks it is read in and the way
// they are marked, and the byte that fills the slack behind each block.
// Every line must be the one an independent reading of the line rules
// gives, at most 79 bytes, and its keywords those of 84 plain substring
// tests on the same retained line, upper-cased and cut at its first byte 0,
// whether found from the block's marks, by the line finder or by the
// portable one. A second reader takes the same blocks the scan's way
// (whole lines counted from the marks, their keywords tallied per block)
// and must end with the same number of lines and the same counts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "log/block_marks.h"
#include "log/keyword_finder.h"
#include "log/keywords.h"
#include "log/line_reader.h"

namespace {

// CR ends a line and one LF after it belongs to the line end; Ctrl-Z ends
// the log; a line keeps its first 79 bytes.
std::vector<std::string> ExpectedLines(std::string_view log) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < log.size() && log[at] != 26) {
    std::string line;
    while (at < log.size() && log[at] != 13 && log[at] != 26) {
      if (line.size() < vantor::kRetainedLineLength) line += log[at];
      ++at;
    }
    if (at < log.size() && log[at] == 13) {
      ++at;
      if (at < log.size() && log[at] == 10) ++at;
    }
    lines.push_back(line);
  }
  return lines;
}

std::int64_t expectedCounts[vantor::kKeywordCount + 1];

void CheckKeywords(std::string_view line, const vantor::LineBlock& block) {
  std::string text(line.substr(0, line.find('\0')));
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  vantor::KeywordSet found = vantor::FindKeywords(line.data(), line.size());
  vantor::KeywordSet portable = vantor::FindKeywordsPortable(line.data(), line.size());
  // A line of the block itself, not one gathered across blocks, is also
  // searched through the block's marks, as the scan does.
  bool inBlock = line.data() >= block.start && line.data() < block.end;
  vantor::KeywordSet marked;
  if (inBlock) {
    std::size_t start = static_cast<std::size_t>(line.data() - block.start);
    marked = vantor::FindMarkedKeywords(block.start, start, line.size(), *block.marks);
  }
  for (int k = 1; k <= vantor::kKeywordCount; ++k) {
    bool expected = text.find(vantor::EventKeyword(k)) != std::string::npos;
    expectedCounts[k] += expected;
    FUZZ_CHECK(vantor::Contains(found, k) == expected);
    FUZZ_CHECK(vantor::Contains(portable, k) == expected);
    if (inBlock) FUZZ_CHECK(vantor::Contains(marked, k) == expected);
  }
}

// The scan's way with one block: what the scanner does for a block without
// a byte 0 (a block with one is searched line by line, as checked above).
void TallyBlock(vantor::LineReader& reader, vantor::LineBlock block, vantor::BlockMarks& marks,
                vantor::KeywordTally& tally, std::int64_t* counts, std::size_t& lines) {
  std::size_t from = 0, to = 0;
  bool any = false;
  auto longLine = [&](std::size_t start, std::size_t length) {
    FUZZ_CHECK(length >= vantor::kRetainedLineLength);
    vantor::AddMarkedKeywords(block.start, start, vantor::kRetainedLineLength, marks, counts);
    vantor::ClearCandidates(marks, start, start + length);
  };
  std::string_view line;
  for (;;) {
    vantor::MarkedLines taken =
        vantor::TakeMarkedLines(reader, block, vantor::kRetainedLineLength, longLine);
    if (taken.count != 0) {
      lines += taken.count;
      if (!any) from = taken.from;
      any = true;
      to = taken.to;
    }
    if (!vantor::NextLine(reader, block, &line)) break;
    ++lines;
    if (line.data() < block.start || line.data() >= block.end) {
      vantor::AddToCounters(vantor::FindKeywords(line.data(), line.size()), counts);
      continue;
    }
    std::size_t start = static_cast<std::size_t>(line.data() - block.start);
    if (!any) from = start;
    any = true;
    to = static_cast<std::size_t>(block.next - block.start);
    if (line.size() == vantor::kRetainedLineLength) {
      vantor::AddMarkedKeywords(block.start, start, line.size(), marks, counts);
      vantor::ClearCandidates(marks, start, to);
    }
  }
  vantor::TallyMarkedLines(block.start, from, to, marks, tally);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::size_t blockSize = (data[0] | (data[1] << 8)) % 512 + 1;
  const vantor::MarkingWay kWays[] = {vantor::MarkingWay::kFastest,
                                      vantor::MarkingWay::kSixteenBytes,
                                      vantor::MarkingWay::kPortable};
  vantor::MarkingWay way = kWays[(data[1] >> 6) % 3];
  char slackByte = static_cast<char>(data[2]);
  std::string_view log(reinterpret_cast<const char*>(data + 3), size - 3);
  std::vector<std::string> expected = ExpectedLines(log);

  vantor::LineReader reader;
  static vantor::BlockMarks marks;
  std::size_t next = 0;
  for (std::int64_t& count : expectedCounts) count = 0;
  // The scan's way, when no block holds a byte 0.
  bool tallied = log.find('\0') == std::string_view::npos;
  vantor::LineReader scanReader;
  static vantor::BlockMarks scanMarks;
  static vantor::KeywordTally tally;
  tally = vantor::KeywordTally{};
  std::int64_t scanCounts[vantor::kKeywordCount + 1] = {};
  std::size_t scanLines = 0;
  auto take = [&](std::string_view line, const vantor::LineBlock& block) {
    FUZZ_CHECK(line.size() <= vantor::kRetainedLineLength);
    FUZZ_CHECK(next < expected.size() && line == expected[next]);
    ++next;
    CheckKeywords(line, block);
  };
  std::string_view line;
  for (std::size_t at = 0;; at += blockSize) {
    if (at >= log.size()) {
      if (vantor::FinishLines(reader, &line)) take(line, vantor::LineBlock{});
      if (tallied && vantor::FinishLines(scanReader, &line)) {
        ++scanLines;
        vantor::AddToCounters(vantor::FindKeywords(line.data(), line.size()), scanCounts);
      }
      break;
    }
    std::size_t count = log.size() - at < blockSize ? log.size() - at : blockSize;
    // Exactly the block and its slack, so a read past them is caught.
    std::vector<char> block(count + vantor::kMarkingSlack, slackByte);
    std::memcpy(block.data(), log.data() + at, count);
    vantor::LineBlock lines = vantor::MakeLineBlock(block.data(), count);
    vantor::MarkBlock(lines.start, static_cast<std::size_t>(lines.end - lines.start), marks, way);
    lines.marks = &marks;
    if (tallied && !scanReader.ended) {
      vantor::LineBlock scanLinesBlock = vantor::MakeLineBlock(block.data(), count);
      vantor::MarkBlock(scanLinesBlock.start,
                        static_cast<std::size_t>(scanLinesBlock.end - scanLinesBlock.start),
                        scanMarks, way);
      scanLinesBlock.marks = &scanMarks;
      TallyBlock(scanReader, scanLinesBlock, scanMarks, tally, scanCounts, scanLines);
    }
    while (vantor::NextLine(reader, lines, &line)) take(line, lines);
    if (reader.ended) break;
  }
  FUZZ_CHECK(next == expected.size());
  if (tallied) {
    vantor::AddTally(tally, scanCounts);
    FUZZ_CHECK(scanLines == expected.size());
    for (int k = 1; k <= vantor::kKeywordCount; ++k) FUZZ_CHECK(scanCounts[k] == expectedCounts[k]);
  }
  return 0;
}
