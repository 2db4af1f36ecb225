// The callers log, read as the scan reads it: the input is the log, after
// two bytes that choose the size of the blocks it is read in and the way
// they are marked, and the byte that fills the slack behind each block.
// Every line must be the one an independent reading of the line rules
// gives, at most 79 bytes, and its keywords those of 84 plain substring
// tests on the same retained line, upper-cased and cut at its first byte 0,
// whether found from the block's marks, by the line finder or by the
// portable one.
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
    FUZZ_CHECK(vantor::Contains(found, k) == expected);
    FUZZ_CHECK(vantor::Contains(portable, k) == expected);
    if (inBlock) FUZZ_CHECK(vantor::Contains(marked, k) == expected);
  }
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
      break;
    }
    std::size_t count = log.size() - at < blockSize ? log.size() - at : blockSize;
    // Exactly the block and its slack, so a read past them is caught.
    std::vector<char> block(count + vantor::kMarkingSlack, slackByte);
    std::memcpy(block.data(), log.data() + at, count);
    vantor::LineBlock lines = vantor::MakeLineBlock(block.data(), count);
    vantor::MarkBlock(lines.start, static_cast<std::size_t>(lines.end - lines.start), marks, way);
    lines.marks = &marks;
    while (vantor::NextLine(reader, lines, &line)) take(line, lines);
    if (reader.ended) break;
  }
  FUZZ_CHECK(next == expected.size());
  return 0;
}
