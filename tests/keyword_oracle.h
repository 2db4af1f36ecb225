// The independent count that the scan's tests check it against: the 84
// keywords looked for in a log line by plain substring tests, the way the
// program's rules describe a line's search and with none of its shortcuts.
#pragma once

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

}  // namespace vantor::test
