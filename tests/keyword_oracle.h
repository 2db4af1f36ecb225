// The independent count that the scan's tests and its fuzz target check it
// against: the host's line rules read plainly, and the 84 keywords looked
// for in each line by plain substring tests, with none of the scan's
// shortcuts.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "log/keywords.h"

namespace vantor::test {

// The keywords of one line: its first 79 bytes, up to a byte 0, with the
// letters a to z upper-cased (no other byte is changed).
inline std::set<int> KeywordsByPlainTests(std::string_view line) {
  std::string searched(line.substr(0, 79));
  searched = searched.substr(0, searched.find('\0'));
  for (char& c : searched) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  std::set<int> keywords;
  for (int k = 1; k <= kKeywordCount; ++k) {
    if (searched.find(EventKeyword(k)) != std::string::npos) keywords.insert(k);
  }
  return keywords;
}

struct PlainFigures {
  std::int64_t lines = 0;
  std::int64_t counts[kKeywordCount + 1] = {};
};

// A whole log: CR ends a line and one LF after it belongs to the line end,
// a lone LF ends a line, Ctrl-Z ends the log, and each line's keywords
// count once.
inline PlainFigures CountByPlainTests(std::string_view log) {
  PlainFigures figures;
  std::size_t at = 0;
  while (at < log.size() && log[at] != 26) {
    std::size_t start = at;
    while (at < log.size() && log[at] != 13 && log[at] != 10 && log[at] != 26) ++at;
    std::string_view line = log.substr(start, at - start);
    if (at < log.size() && log[at] == 13) {
      ++at;
      if (at < log.size() && log[at] == 10) ++at;
    } else if (at < log.size() && log[at] == 10) {
      ++at;
    }
    ++figures.lines;
    for (int k : KeywordsByPlainTests(line)) ++figures.counts[k];
  }
  return figures;
}

}  // namespace vantor::test
