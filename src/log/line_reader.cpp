#include "log/line_reader.h"

#include <cstring>

namespace vantor {

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kCtrlZ = 26;

// Keeps as much of `bytes` as still fits in the line's first 79 bytes.
void Carry(LineReader& reader, const char* bytes, std::size_t count) {
  std::size_t room = kRetainedLineLength - reader.carryLength;
  std::size_t kept = count < room ? count : room;
  if (kept != 0) std::memcpy(reader.carry + reader.carryLength, bytes, kept);
  reader.carryLength += kept;
}

std::string_view TakeCarried(LineReader& reader) {
  std::string_view line(reader.carry, reader.carryLength);
  reader.carryLength = 0;
  reader.inLine = false;
  return line;
}

}  // namespace

LineBlock MakeLineBlock(const char* bytes, std::size_t count) {
  const void* ctrlZ = std::memchr(bytes, kCtrlZ, count);
  if (ctrlZ == nullptr) return LineBlock{bytes, bytes + count, false};
  return LineBlock{bytes, static_cast<const char*>(ctrlZ), true};
}

bool NextLine(LineReader& reader, LineBlock& block, std::string_view* line) {
  if (reader.ended) return false;
  if (reader.afterReturn && block.next != block.end) {
    reader.afterReturn = false;
    if (*block.next == kLineFeed) ++block.next;
  }
  if (block.next == block.end) {
    if (!block.endsAtCtrlZ) return false;
    // The Ctrl-Z stands at the start of a line or ends a line begun earlier.
    reader.ended = true;
    if (!reader.inLine) return false;
    *line = TakeCarried(reader);
    return true;
  }

  const char* start = block.next;
  std::size_t left = static_cast<std::size_t>(block.end - start);
  const void* found = std::memchr(start, kCarriageReturn, left);
  const char* stop = found != nullptr ? static_cast<const char*>(found) : block.end;
  std::size_t length = static_cast<std::size_t>(stop - start);

  if (found == nullptr) {
    if (block.endsAtCtrlZ) {
      // The bytes before the Ctrl-Z form the last line.
      reader.ended = true;
      block.next = block.end;
      if (reader.inLine) {
        Carry(reader, start, length);
        *line = TakeCarried(reader);
      } else {
        *line =
            std::string_view(start, length < kRetainedLineLength ? length : kRetainedLineLength);
      }
      return true;
    }
    // The line goes on in the next block.
    Carry(reader, start, length);
    reader.inLine = true;
    block.next = block.end;
    return false;
  }

  block.next = stop + 1;
  if (block.next != block.end) {
    if (*block.next == kLineFeed) ++block.next;
  } else {
    reader.afterReturn = true;
  }
  if (reader.inLine) {
    Carry(reader, start, length);
    *line = TakeCarried(reader);
  } else {
    *line = std::string_view(start, length < kRetainedLineLength ? length : kRetainedLineLength);
  }
  return true;
}

bool FinishLines(LineReader& reader, std::string_view* line) {
  if (reader.ended || !reader.inLine) return false;
  reader.ended = true;
  *line = TakeCarried(reader);
  return true;
}

}  // namespace vantor
