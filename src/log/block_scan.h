// The callers log scanned a block at a time: the lines of each block split
// and their keywords counted with no step per line.
//
// The host's line rules: a line ends at CR, CR LF or a lone LF (an LF
// right after a CR belongs to that CR's line end), a Ctrl-Z ends the whole
// log, only the first 79 bytes of a line are kept, and a byte 0 ends the
// text that is searched. The result is the same as 84 separate substring
// tests on each retained line, upper-cased (a to z only) and cut at its
// first byte 0, each keyword counted once per line.
//
// Each block is first marked in one vector pass: a bit per byte for "a
// line ends here" (at an LF, or at a CR that no LF follows), and one for
// "these four bytes may begin a keyword". The lines are then counted from
// the line-end bits a 64-bit word at a time, and the candidates
// checked in one pass over their bits, each found keyword counted unless
// it was already counted for the same line. A line that runs on past the
// block's end is carried into the next block and taken there (CarryRest
// in block_scan.cpp says how); the last line of a log without a line end
// is taken at the end (FinishLogScan).
//
// The marking is done in the widest way the processor has: 32 bytes a step
// (AVX2), 16 (SSSE3) or byte by byte, probed once; all give the same
// result (block_scan.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "log/keywords.h"

namespace vantor {

constexpr std::size_t kRetainedLineLength = 79;

// The log is read in blocks of up to this many bytes.
constexpr std::size_t kLogBlockSize = 256 * 1024;
// Room in front of a block for the carried line (79 bytes and a CR).
constexpr std::size_t kCarryRoom = 128;
// Bytes that the scan reads past a block's end; their content does not
// matter.
constexpr std::size_t kScanSlack = 192;
constexpr std::size_t kMarkWords = (kCarryRoom + kLogBlockSize) / 64 + 3;

struct BlockMarks {
  std::uint64_t ends[kMarkWords];         // bit i: byte i is the last byte of a line end
  std::uint64_t candidates[kMarkWords];   // bit i: the four bytes from i may begin a keyword
  std::uint32_t linesBefore[kMarkWords];  // lines of the block that end before word w
};

// The keyword counts, gathered over the blocks.
struct KeywordTally {
  std::int64_t counts[kKeywordCount + 1] = {};     // [0]: the candidates that were no keyword
  std::uint64_t lastLine[kKeywordCount + 1] = {};  // the line where k was last counted
  std::uint64_t nextLine = 1;                      // the number of the next block's first line
};

// The whole scan's state between blocks. The buffer takes each block at
// ReadArea(); the block scanned is the carried line followed by it.
struct LogScan {
  alignas(64) char buffer[kCarryRoom + kLogBlockSize + kScanSlack];
  std::size_t carried = 0;     // bytes of an unfinished line just before ReadArea()
  bool ended = false;          // a Ctrl-Z was met: no further line
  std::int64_t lines = 0;      // lines counted
  std::int64_t bytesRead = 0;  // the bytes of the log given to the scan so far
  std::int64_t ctrlZAt = -1;   // the byte of the log, from 0, of the Ctrl-Z met; -1 for none
  KeywordTally tally;
  BlockMarks marks;
};

inline char* ReadArea(LogScan& scan) { return scan.buffer + kCarryRoom; }

// Starts a scan afresh.
void ResetLogScan(LogScan& scan);

// Counts the lines that end in the `got` bytes just read into ReadArea()
// (at most kLogBlockSize), with the line carried from earlier blocks. A
// line whose end is not yet known (none read yet, or a CR as the last byte
// read, which an LF may follow) is carried on. Sets `ended` at a Ctrl-Z;
// nothing more may be given then.
void ScanReadBlock(LogScan& scan, std::size_t got);

// `count` bytes of value 0 (a hole of a sparse log, passed over without
// reading it), taken as if they had been read: they hold no line end, so
// they run on the line they are in, whose searched text they end.
void ScanZeroBytes(LogScan& scan, std::uint64_t count);

// At the physical end of the file: the carried line, when there is one,
// is the last line.
void FinishLogScan(LogScan& scan);

// Adds the tally's counts of keywords 1 to 84 to `counters`.
void AddTally(const KeywordTally& tally, std::int64_t* counters);

}  // namespace vantor
