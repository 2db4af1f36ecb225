// Marks over one block of the callers log, made in a single vector pass
// before its lines are read: where its CRs and bytes 0 stand and which
// positions may begin a keyword. Lines are then split and searched by bit
// tests instead of byte by byte.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace vantor {

constexpr std::size_t kMaxMarkedBlock = 256 * 1024;
// Bytes that marking reads past the end of a block (their content does not
// matter); a block to be marked must be followed by this many.
constexpr std::size_t kMarkingSlack = 128;
constexpr std::size_t kMarkWords = kMaxMarkedBlock / 64 + 2;

struct BlockMarks {
  std::size_t size = 0;                  // bytes marked; no bit is set at or past it
  bool anyZero = false;                  // some byte of the block is 0
  std::uint64_t returns[kMarkWords];     // bit i: byte i is a CR
  std::uint64_t zeros[kMarkWords];       // bit i: byte i is 0
  std::uint64_t candidates[kMarkWords];  // bit i: the four bytes from i may begin a keyword
};

// Bits [start, start + count) of a mark, count at most 128, as two words.
struct MarkBits {
  std::uint64_t low;   // bits start to start + 63
  std::uint64_t high;  // the rest
};

inline MarkBits TakeBits(const std::uint64_t* words, std::size_t start, std::size_t count) {
  std::size_t w = start >> 6;
  unsigned s = start & 63;
  // (x << 1) << (63 - s) is x << (64 - s), defined for s = 0 as well.
  MarkBits bits{(words[w] >> s) | ((words[w + 1] << 1) << (63 - s)),
                (words[w + 1] >> s) | ((words[w + 2] << 1) << (63 - s))};
  if (count < 64) {
    bits.low &= (std::uint64_t{1} << count) - 1;
    bits.high = 0;
  } else if (count < 128) {
    bits.high &= (std::uint64_t{1} << (count - 64)) - 1;
  }
  return bits;
}

}  // namespace vantor
