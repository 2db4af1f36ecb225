// Splits the callers log into lines as the host's text files are read:
// a line ends at CR (one LF right after it belongs to the line end), a
// Ctrl-Z ends the whole log, and only the first 79 bytes of a line are kept.
//
// The log arrives in blocks of any size; a line that runs across blocks is
// gathered in the reader, every other line is handed out as a view straight
// into the block, so no line is copied.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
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

// Many lines of a marked block at once, for the common case that NextLine
// also takes inline: every line from block.next on whose CR lies in the
// block and is followed by a byte of it. Only the lines of `longLength`
// bytes or more (at least 64) are handed out, as onLongLine(start, length)
// with the offset from block.start and the whole length; the others are
// only counted, from the CR marks a word at a time, so splitting the lines
// takes no step per line. NextLine then takes the lines after them.
struct MarkedLines {
  std::size_t count = 0;  // lines taken
  std::size_t from = 0;   // offset of the first one's start
  std::size_t to = 0;     // offset just after the last one's CR
};

template <typename OnLongLine>
inline MarkedLines TakeMarkedLines(const LineReader& reader, LineBlock& block,
                                   std::size_t longLength, OnLongLine&& onLongLine) {
  MarkedLines taken;
  if (block.marks == nullptr || reader.inLine || reader.afterReturn || reader.ended) return taken;
  const BlockMarks& marks = *block.marks;
  std::size_t next = static_cast<std::size_t>(block.next - block.start);
  std::size_t end = static_cast<std::size_t>(block.end - block.start);
  if (end < 2 || next + 1 >= end) return taken;
  // The last CR followed by a byte of the block.
  std::size_t firstWord = next >> 6;
  std::size_t w = (end - 2) >> 6;
  std::uint64_t bits = marks.returns[w] & (~std::uint64_t{0} >> (63 - ((end - 2) & 63)));
  while (bits == 0 && w > firstWord) bits = marks.returns[--w];
  if (w == firstWord) bits &= ~std::uint64_t{0} << (next & 63);
  if (bits == 0) return taken;
  std::size_t last = 64 * w + 63 - static_cast<std::size_t>(std::countl_zero(bits));
  std::size_t lastWord = w;

  // Two CRs of one word are less than 64 bytes apart, so only the first
  // line that ends in each word may be long.
  std::size_t start = next;
  for (w = firstWord; w <= lastWord; ++w) {
    bits = marks.returns[w];
    if (w == firstWord) bits &= ~std::uint64_t{0} << (next & 63);
    if (w == lastWord) bits &= ~std::uint64_t{0} >> (63 - (last & 63));
    if (bits == 0) continue;
    taken.count += CountMarks(bits);
    std::size_t first = 64 * w + static_cast<std::size_t>(std::countr_zero(bits));
    if (first - start >= longLength) onLongLine(start, first - start);
    std::size_t stop = 64 * w + 63 - static_cast<std::size_t>(std::countl_zero(bits));
    start = stop + 1 + (block.start[stop + 1] == 10);  // one LF after the CR is part of the end
  }
  taken.from = next;
  taken.to = last + 1;
  block.next = block.start + start;
  return taken;
}

// At the physical end of the file: the last line, when it had no line end.
bool FinishLines(LineReader& reader, std::string_view* line);

}  // namespace vantor
