// The callers log: the input is the log, after two bytes that choose the
// size of the blocks it is read in and the byte that fills the slack behind
// each block. Every line must be the one an independent reading of the line
// rules gives, at most 79 bytes, and its keywords those of 84 plain
// substring tests on the same retained line, upper-cased and cut at its
// first byte 0; the portable finder must agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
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

void CheckKeywords(std::string_view line) {
  std::string text(line.substr(0, line.find('\0')));
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  vantor::KeywordSet found = vantor::FindKeywords(line.data(), line.size());
  vantor::KeywordSet portable = vantor::FindKeywordsPortable(line.data(), line.size());
  for (int k = 1; k <= vantor::kKeywordCount; ++k) {
    bool expected = text.find(vantor::EventKeyword(k)) != std::string::npos;
    FUZZ_CHECK(vantor::Contains(found, k) == expected);
    FUZZ_CHECK(vantor::Contains(portable, k) == expected);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::size_t blockSize = (data[0] | (data[1] << 8)) % 512 + 1;
  char slackByte = static_cast<char>(data[2]);
  std::string_view log(reinterpret_cast<const char*>(data + 3), size - 3);
  std::vector<std::string> expected = ExpectedLines(log);

  vantor::LineReader reader;
  std::size_t next = 0;
  auto take = [&](std::string_view line) {
    FUZZ_CHECK(line.size() <= vantor::kRetainedLineLength);
    FUZZ_CHECK(next < expected.size() && line == expected[next]);
    ++next;
    CheckKeywords(line);
  };
  std::string_view line;
  for (std::size_t at = 0;; at += blockSize) {
    if (at >= log.size()) {
      if (vantor::FinishLines(reader, &line)) take(line);
      break;
    }
    std::size_t count = log.size() - at < blockSize ? log.size() - at : blockSize;
    // Exactly the block and its slack, so a read past them is caught.
    std::vector<char> block(count + vantor::kLineSlack, slackByte);
    std::memcpy(block.data(), log.data() + at, count);
    vantor::LineBlock lines = vantor::MakeLineBlock(block.data(), count);
    while (vantor::NextLine(reader, lines, &line)) take(line);
    if (reader.ended) break;
  }
  FUZZ_CHECK(next == expected.size());
  return 0;
}
