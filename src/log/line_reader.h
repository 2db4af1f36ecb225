// Splits the callers log into lines as the host's text files are read:
// a line ends at CR (one LF right after it belongs to the line end), a
// Ctrl-Z ends the whole log, and only the first 79 bytes of a line are kept.
//
// The log arrives in blocks of any size; a line that runs across blocks is
// gathered in the reader, every other line is handed out as a view straight
// into the block, so no line is copied.
#pragma once

#include <cstddef>
#include <string_view>

#include "log/block_marks.h"

namespace vantor {

constexpr std::size_t kRetainedLineLength = 79;

// Bytes that may be read past the end of a line view (by word-wise
// searches). A block handed to the reader must be followed by this many
// readable bytes; lines gathered across blocks have them in the reader.
constexpr std::size_t kLineSlack = 32;

struct LineReader {
  char carry[kRetainedLineLength + kLineSlack] = {};  // a line begun in an earlier block
  std::size_t carryLength = 0;
  bool inLine = false;       // a line begun in an earlier block has not ended yet
  bool afterReturn = false;  // the last block ended with a CR, so one LF may follow
  bool ended = false;        // a Ctrl-Z was met: no further line
};

// One block of the log, followed by kLineSlack readable bytes. The block
// ends early at its first Ctrl-Z.
struct LineBlock {
  const char* next;
  const char* end;
  bool endsAtCtrlZ;
  // When set: the block's marks, made from `start`, for finding its CRs.
  const BlockMarks* marks = nullptr;
  const char* start = nullptr;
};

LineBlock MakeLineBlock(const char* bytes, std::size_t count);

// NextLine for every case; NextLine itself takes the common one inline.
bool NextLineInDetail(LineReader& reader, LineBlock& block, std::string_view* line);

// The next line that ends within the block. False once the block is used up
// (the reader keeps a line that goes on into the next block) or the log has
// ended at a Ctrl-Z. The view is valid until the next call.
inline bool NextLine(LineReader& reader, LineBlock& block, std::string_view* line) {
  // The common case in a marked block: a line of this block whose CR lies
  // within 64 bytes and is followed by a byte of the block.
  if (block.marks != nullptr && !reader.inLine && !reader.afterReturn && !reader.ended) {
    std::size_t at = static_cast<std::size_t>(block.next - block.start);
    if (at < block.marks->size) {
      MarkBits returns = TakeBits(block.marks->returns, at, 64);
      if (returns.low != 0) {
        std::size_t length = static_cast<std::size_t>(std::countr_zero(returns.low));
        const char* stop = block.next + length;
        if (stop + 1 < block.end) {
          *line = std::string_view(block.next,
                                   length < kRetainedLineLength ? length : kRetainedLineLength);
          block.next = stop + 1 + (stop[1] == 10);  // one LF after the CR is part of the end
          return true;
        }
      }
    }
  }
  return NextLineInDetail(reader, block, line);
}

// At the physical end of the file: the last line, when it had no line end.
bool FinishLines(LineReader& reader, std::string_view* line);

}  // namespace vantor
