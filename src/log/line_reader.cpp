#include "log/line_reader.h"

#include <cstring>

#include "base/dos_lines.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantor {

namespace {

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

// The first CR at or after `from` that the marks show, or nullptr.
const char* MarkedCarriageReturn(const LineBlock& block, const char* from) {
  const BlockMarks& marks = *block.marks;
  if (marks.size == 0) return nullptr;
  std::size_t i = static_cast<std::size_t>(from - block.start);
  std::size_t w = i >> 6;
  std::size_t lastWord = (marks.size - 1) >> 6;
  std::uint64_t bits = marks.returns[w] & (~std::uint64_t{0} << (i & 63));
  while (bits == 0) {
    if (++w > lastWord) return nullptr;
    bits = marks.returns[w];
  }
  return block.start + w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
}

// The first CR in [from, end), or nullptr. Lines are short, so a library
// call per line costs more than the search itself.
const char* FindCarriageReturn(const char* from, const char* end) {
#if defined(__SSE2__)
  const __m128i returns = _mm_set1_epi8(kCarriageReturn);
  for (; end - from >= 16; from += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, returns)));
    if (found != 0) return from + __builtin_ctz(found);
  }
#endif
  return static_cast<const char*>(
      std::memchr(from, kCarriageReturn, static_cast<std::size_t>(end - from)));
}

}  // namespace

LineBlock MakeLineBlock(const char* bytes, std::size_t count) {
  const void* ctrlZ = std::memchr(bytes, kCtrlZ, count);
  if (ctrlZ == nullptr) return LineBlock{bytes, bytes + count, false, nullptr, bytes};
  return LineBlock{bytes, static_cast<const char*>(ctrlZ), true, nullptr, bytes};
}

bool NextLineInDetail(LineReader& reader, LineBlock& block, std::string_view* line) {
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
  const char* found = block.marks != nullptr ? MarkedCarriageReturn(block, start)
                                             : FindCarriageReturn(start, block.end);
  const char* stop = found != nullptr ? found : block.end;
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
