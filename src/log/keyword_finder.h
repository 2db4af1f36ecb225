// Finds which of the 84 event keywords a callers-log line holds, in one
// pass over its bytes. The result is the same as 84 separate substring
// tests on the line upper-cased (a to z only) and cut at its first byte 0,
// each keyword counted once per line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "log/block_marks.h"
#include "log/keywords.h"
#include "log/line_reader.h"

namespace vantor {

// Bit k stands for keyword k (1 to 84).
struct KeywordSet {
  std::uint64_t words[2] = {};
};

inline bool Contains(const KeywordSet& set, int k) { return (set.words[k >> 6] >> (k & 63)) & 1; }

// The keywords of a retained line (at most 79 bytes, as the log holds it).
// The finder reads the line in whole 16-byte words, so kLineSlack readable
// bytes must follow it; what they hold does not matter. Line views of the
// line reader have that slack when their blocks do.
KeywordSet FindKeywords(const char* line, std::size_t length);

// The same without vector instructions, for processors that lack them; it
// reads past the line as well.
KeywordSet FindKeywordsPortable(const char* line, std::size_t length);

// How MarkBlock works: the widest vector instructions the processor has
// (32 bytes at a time), 16 bytes at a time, or byte by byte. All give the
// same marks; the choice is there so that tests can compare them.
enum class MarkingWay { kFastest, kSixteenBytes, kPortable };

// Marks `count` bytes (at most kMaxMarkedBlock, followed by kMarkingSlack
// readable bytes) for the line reader and FindMarkedKeywords.
void MarkBlock(const char* bytes, std::size_t count, BlockMarks& marks,
               MarkingWay way = MarkingWay::kFastest);

// FindKeywords for the line at `start` of a marked block: the same result,
// from the block's marks.
KeywordSet FindMarkedKeywords(const char* block, std::size_t start, std::size_t length,
                              const BlockMarks& marks);

// FindMarkedKeywords and AddToCounters in one.
void AddMarkedKeywords(const char* block, std::size_t start, std::size_t length,
                       const BlockMarks& marks, std::int64_t* counters);

// Raises counter k by one for every keyword k in `found`; `counters` is
// indexed 1 to 84.
void AddToCounters(const KeywordSet& found, std::int64_t* counters);

}  // namespace vantor
