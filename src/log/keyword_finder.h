// Finds which of the 84 event keywords a callers-log line holds, in one
// pass over its bytes. The result is the same as 84 separate substring
// tests on the upper-cased line, each keyword counted once per line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "log/keywords.h"
#include "log/line_reader.h"

namespace vantor {

// Bit k stands for keyword k (1 to 84).
struct KeywordSet {
  std::uint64_t words[2] = {};
};

inline bool Contains(const KeywordSet& set, int k) { return (set.words[k >> 6] >> (k & 63)) & 1; }

// The retained line plus the slack that the word-wise upper-casing uses.
constexpr std::size_t kSearchTextCapacity = kRetainedLineLength + 9;

// Copies a retained line (at most 79 bytes) into `text` with the small
// letters a to z made capitals (no other byte changes) and cuts it at its
// first byte 0; gives the length of the text to search.
std::size_t MakeSearchText(std::string_view line, char* text);

// The keywords that occur in the upper-cased `text`.
KeywordSet FindKeywords(const char* text, std::size_t length);

// Raises counter k by one for every keyword k in `found`; `counters` is
// indexed 1 to 84.
void AddToCounters(const KeywordSet& found, std::int64_t* counters);

}  // namespace vantor
