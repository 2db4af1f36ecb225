// DOS text lines, as the host's text files are read (VANTOR.CFG, the
// temporary bulletins of the join, the callers log): CR ends a line and one
// LF right after it belongs to the line end, Ctrl-Z or the physical end
// ends the text, and a line keeps as many of its first bytes as its buffer
// holds (255 for the configuration and the join, 79 for the log); the rest
// up to the line end is skipped. In the files that people and Unix tools
// write (VANTOR.CFG, the callers log) a lone LF ends a line too; in the
// program's own temporary bulletins, whose lines always end in CR LF, any
// other LF is an ordinary byte.
//
// The text is fed in blocks of any size, so a file of any size takes the
// same memory, and a block may end anywhere, between CR and LF included.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/byte_string.h"

namespace vantor {

constexpr char kCarriageReturn = 0x0D;
constexpr char kLineFeed = 0x0A;
constexpr char kCtrlZ = 0x1A;  // SUB: the end of a DOS text

// The bytes that end a line.
enum class LineEnds {
  kReturnOrLineFeed,  // CR, CR LF or a lone LF
  kReturn,            // CR or CR LF; a lone LF is an ordinary byte
};

struct DosLineReader {
  LineEnds ends = LineEnds::kReturnOrLineFeed;
  bool afterReturn = false;  // an LF now still belongs to the last line end
  bool ended = false;        // a Ctrl-Z was read: no further line
};

struct DosLineStep {
  std::size_t taken;  // bytes of the block used
  bool lineEnded;     // a line end was taken; at a Ctrl-Z `ended` is set instead
};

// Takes the bytes of `block` that belong to the line being read into `line`:
// up to and including its line end (a CR and the LF after it, or a lone
// LF), or all of them when the line goes on past the block. After a
// Ctrl-Z, every byte is taken and none kept.
template <std::size_t N>
DosLineStep TakeDosLine(DosLineReader& reader, std::string_view block, FixedBytes<N>& line) {
  std::size_t at = 0;
  if (reader.afterReturn && !block.empty()) {
    reader.afterReturn = false;
    if (block[0] == kLineFeed) at = 1;
  }
  if (reader.ended) return {block.size(), false};
  for (; at < block.size(); ++at) {
    char byte = block[at];
    if (byte == kCarriageReturn) {
      ++at;
      if (at == block.size()) {
        reader.afterReturn = true;
      } else if (block[at] == kLineFeed) {
        ++at;
      }
      return {at, true};
    }
    if (byte == kLineFeed && reader.ends == LineEnds::kReturnOrLineFeed) return {at + 1, true};
    if (byte == kCtrlZ) {
      reader.ended = true;
      return {block.size(), false};
    }
    line.Append(byte);
  }
  return {at, false};
}

}  // namespace vantor
