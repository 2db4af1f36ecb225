// How the combined bulletin reads the lines of a temporary bulletin. A line
// ends at CR, at SUB or at the end of the file and keeps at most 255 bytes;
// one LF right after the CR belongs to the line end, any other LF is part of
// the line. SUB ends the file: nothing after it is read.
//
// The reader takes its bytes from a source that offers the next byte
// without taking it (Peek, false when none is left) and moves past it
// (Skip), so the same rules serve a file read in blocks and a text in
// memory.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/byte_string.h"

namespace vantor {

constexpr char kCarriageReturn = 0x0D;
constexpr char kLineFeed = 0x0A;
constexpr char kEndOfFileMark = 0x1A;  // SUB

// Reads one line into `line`; bytes past its capacity are skipped with the
// rest of the line.
template <typename Source>
void ReadJoinLine(Source& source, ByteString& line) {
  line.Assign({});
  char byte = 0;
  while (source.Peek(byte) && byte != kCarriageReturn && byte != kEndOfFileMark) {
    line.Append(byte);
    source.Skip();
  }
  if (source.Peek(byte) && byte == kCarriageReturn) {
    source.Skip();
    if (source.Peek(byte) && byte == kLineFeed) source.Skip();
  }
}

// No byte is left, or the next one is SUB.
template <typename Source>
bool AtJoinEnd(Source& source) {
  char byte = 0;
  return !source.Peek(byte) || byte == kEndOfFileMark;
}

// A text in memory as a source.
struct JoinTextSource {
  std::string_view text;
  std::size_t next = 0;

  bool Peek(char& byte) const {
    if (next == text.size()) return false;
    byte = text[next];
    return true;
  }
  void Skip() { ++next; }
};

}  // namespace vantor
