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

// Counts of a marked block's lines gathered in one pass over its
// candidates, not line by line: a keyword found at a position is counted
// unless it was already counted for the same line, and lines are told
// apart by the number of CRs before them. Entry 0 of the arrays takes the
// positions where no keyword stands.
struct KeywordTally {
  static constexpr std::size_t kWordsPerRound = 32;  // of the block's marks
  std::uint32_t found[kWordsPerRound * 64];  // keywords of one round, before they are counted
  std::int64_t counts[kKeywordCount + 1] = {};
  std::uint64_t lastLine[kKeywordCount + 1] = {};  // where k was last counted
  std::uint64_t lineBase = 1;                      // the number of the next block's first line
};

// Tallies the lines in bytes [from, to) of a marked block that has no
// byte 0. `from` is where a line begins and `to` where one ends (after its
// CR, and its LF if any, or at the end of the text), so no keyword found
// there runs across a line end. Lines longer than 79 bytes must have had
// their candidates cleared (ClearCandidates) and be counted on their own.
void TallyMarkedLines(const char* block, std::size_t from, std::size_t to, const BlockMarks& marks,
                      KeywordTally& tally);

// Adds the tally's counts of keywords 1 to 84 to `counters`.
void AddTally(const KeywordTally& tally, std::int64_t* counters);

// Clears the candidate marks of bytes [from, to).
void ClearCandidates(BlockMarks& marks, std::size_t from, std::size_t to);

// Raises counter k by one for every keyword k in `found`; `counters` is
// indexed 1 to 84.
void AddToCounters(const KeywordSet& found, std::int64_t* counters);

}  // namespace vantor
