#include "log/keyword_finder.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VANTOR_HAS_SSSE3_FINDER 1
#endif

namespace vantor {

namespace {

// Every keyword is at least four bytes long. The keywords are grouped by
// their first four bytes (the key); a line position is a candidate when its
// four bytes, upper-cased, equal a group's key, and only then are the rest
// of that group's keywords compared.
//
// Two ways find the candidates. The vector way tests 16 positions at once:
// each group is put in one of 8 buckets, and for each of the four key bytes
// two tables give, by the byte's low and high four bits, the buckets whose
// keys allow that byte there; a position whose four bytes leave a bucket set
// is checked against that bucket's keys. Small and capital letters are both
// allowed, so the line needs no upper-casing first. The portable way looks
// each position's key up in a hash table.
constexpr std::size_t kKeyLength = 4;
constexpr int kBucketCount = 8;
constexpr int kSlotBits = 12;
constexpr std::size_t kSlotCount = std::size_t{1} << kSlotBits;
constexpr int kFirstNextByte = 32;
constexpr int kNextByteRange = 64;
constexpr std::size_t kKeywordTextRoom = 24;
constexpr unsigned kMemberMask = 0x7F;   // in byNextByte: member index plus 1
constexpr unsigned kMoreMembers = 0x80;  // in byNextByte: the next member has the same byte
static_assert(kKeywordCount <= static_cast<int>(kMemberMask));

struct KeywordGroup {
  std::uint32_t key = 0;    // the four first bytes, as the line's bytes load
  std::uint8_t common = 0;  // length of the prefix every member shares
  std::uint8_t pick = 0;   // the byte that picks the member: after the prefix, or the last key byte
  std::uint8_t first = 0;  // into `members`
  std::uint8_t count = 0;
};

struct FinderTables {
  KeywordGroup groups[kKeywordCount] = {};
  std::uint8_t members[kKeywordCount] = {};  // keyword indices, grouped
  int groupCount = 0;

  std::uint8_t bucketGroups[kBucketCount][kKeywordCount] = {};
  std::uint8_t bucketSizes[kBucketCount] = {};
  alignas(16) std::uint8_t lowBits[kKeyLength][16] = {};   // buckets by a byte's low nibble
  alignas(16) std::uint8_t highBits[kKeyLength][16] = {};  // buckets by a byte's high nibble

  std::uint32_t multiplier = 0;
  std::uint8_t slots[kSlotCount] = {};  // group number plus 1; 0 for none
  // The folded key of each slot's group. Slot 0 has key 0, which no
  // folded text has.
  std::uint32_t slotKeys[kKeywordCount + 1] = {};
  std::uint8_t lengths[kKeywordCount + 1] = {};

  // The members of a group of several, by the byte that follows the shared
  // prefix (capitals, digits and signs from 32 to 95): the first such member
  // plus 1, the others with the same byte right after it.
  std::uint8_t byNextByte[kKeywordCount][kNextByteRange] = {};
  // The keyword texts, zero-padded, and as words of eight bytes with masks
  // of their length, so a whole keyword is compared in three steps.
  char texts[kKeywordCount + 1][kKeywordTextRoom] = {};
  std::uint64_t textWords[kKeywordCount + 1][kKeywordTextRoom / 8] = {};
  std::uint64_t lengthMasks[kKeywordCount + 1][kKeywordTextRoom / 8] = {};
};

constexpr std::uint32_t KeyOf(std::string_view bytes) {
  std::uint32_t key = 0;
  for (std::size_t i = 0; i < kKeyLength; ++i) {
    int shift = std::endian::native == std::endian::little ? 8 * static_cast<int>(i)
                                                           : 8 * static_cast<int>(3 - i);
    key |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << shift;
  }
  return key;
}

constexpr std::size_t SlotOf(std::uint32_t key, std::uint32_t multiplier) {
  return static_cast<std::uint32_t>(key * multiplier) >> (32 - kSlotBits);
}

constexpr std::size_t CommonLength(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

constexpr bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

constexpr int BitCount(unsigned bits) { return std::popcount(bits); }

// The share of all four-byte texts that a bucket of these keys lets
// through the nibble tables; the buckets are filled so as to keep it small.
constexpr double BucketShare(const FinderTables& tables, const std::uint8_t* groups, int count) {
  double share = 1;
  for (std::size_t j = 0; j < kKeyLength; ++j) {
    unsigned low = 0, high = 0;
    for (int i = 0; i < count; ++i) {
      char c = EventKeyword(tables.members[tables.groups[groups[i]].first])[j];
      low |= 1u << (c & 15);
      high |= 1u << ((c >> 4) & 15);
      if (IsCapital(c)) high |= 1u << (((c | 0x20) >> 4) & 15);
    }
    share *= BitCount(low) * BitCount(high) / 256.0;
  }
  return share;
}

// Sorts a group's members by the byte that tells them apart and indexes
// them by it. In a group of several that is the byte after the shared
// prefix (every member is longer than that prefix, since no keyword is the
// start of another with the same first four bytes); a single keyword is
// indexed by its fourth byte, so both kinds are looked up alike.
constexpr void IndexByNextByte(FinderTables& tables, int g) {
  KeywordGroup& group = tables.groups[g];
  group.pick = group.count < 2 ? static_cast<std::uint8_t>(kKeyLength - 1) : group.common;
  std::uint8_t* members = tables.members + group.first;
  for (int i = 1; i < group.count; ++i) {
    for (int j = i;
         j > 0 && EventKeyword(members[j])[group.pick] < EventKeyword(members[j - 1])[group.pick];
         --j) {
      std::uint8_t swap = members[j];
      members[j] = members[j - 1];
      members[j - 1] = swap;
    }
  }
  for (int i = group.count - 1; i >= 0; --i) {
    int next = EventKeyword(members[i])[group.pick] - kFirstNextByte;
    bool more = i + 1 < group.count &&
                EventKeyword(members[i + 1])[group.pick] == EventKeyword(members[i])[group.pick];
    tables.byNextByte[g][next] =
        static_cast<std::uint8_t>((group.first + i + 1) | (more ? kMoreMembers : 0));
  }
}

constexpr void GroupKeywords(FinderTables& tables) {
  int groupOf[kKeywordCount + 1] = {};
  for (int k = 1; k <= kKeywordCount; ++k) {
    std::uint32_t key = KeyOf(EventKeyword(k));
    int g = 0;
    while (g < tables.groupCount && tables.groups[g].key != key) ++g;
    if (g == tables.groupCount) {
      tables.groups[g].key = key;
      tables.groups[g].common = static_cast<std::uint8_t>(EventKeyword(k).size());
      ++tables.groupCount;
    }
    groupOf[k] = g;
  }
  int next = 0;
  for (int g = 0; g < tables.groupCount; ++g) {
    KeywordGroup& group = tables.groups[g];
    group.first = static_cast<std::uint8_t>(next);
    for (int k = 1; k <= kKeywordCount; ++k) {
      if (groupOf[k] != g) continue;
      if (group.count != 0) {
        std::size_t common =
            CommonLength(EventKeyword(tables.members[group.first]), EventKeyword(k));
        if (common < group.common) group.common = static_cast<std::uint8_t>(common);
      }
      tables.members[next++] = static_cast<std::uint8_t>(k);
      ++group.count;
    }
  }
  for (int g = 0; g < tables.groupCount; ++g) IndexByNextByte(tables, g);
  for (int k = 1; k <= kKeywordCount; ++k) {
    tables.lengths[k] = static_cast<std::uint8_t>(EventKeyword(k).size());
    for (std::size_t i = 0; i < EventKeyword(k).size(); ++i) {
      tables.texts[k][i] = EventKeyword(k)[i];
      int shift = std::endian::native == std::endian::little ? 8 * static_cast<int>(i % 8)
                                                             : 56 - 8 * static_cast<int>(i % 8);
      tables.textWords[k][i / 8] |=
          static_cast<std::uint64_t>(static_cast<unsigned char>(EventKeyword(k)[i])) << shift;
      tables.lengthMasks[k][i / 8] |= std::uint64_t{0xFF} << shift;
    }
  }
}

constexpr void FillBuckets(FinderTables& tables) {
  for (int g = 0; g < tables.groupCount; ++g) {
    int best = 0;
    double bestGrowth = 2;
    for (int b = 0; b < kBucketCount; ++b) {
      std::uint8_t trial[kKeywordCount] = {};
      int size = tables.bucketSizes[b];
      for (int i = 0; i < size; ++i) trial[i] = tables.bucketGroups[b][i];
      trial[size] = static_cast<std::uint8_t>(g);
      double before = size == 0 ? 0 : BucketShare(tables, trial, size);
      double growth = BucketShare(tables, trial, size + 1) - before;
      if (growth < bestGrowth) {
        bestGrowth = growth;
        best = b;
      }
    }
    tables.bucketGroups[best][tables.bucketSizes[best]++] = static_cast<std::uint8_t>(g);
    std::string_view keyword = EventKeyword(tables.members[tables.groups[g].first]);
    for (std::size_t j = 0; j < kKeyLength; ++j) {
      char c = keyword[j];
      std::uint8_t bit = static_cast<std::uint8_t>(1u << best);
      tables.lowBits[j][c & 15] |= bit;
      tables.highBits[j][(c >> 4) & 15] |= bit;
      if (IsCapital(c)) tables.highBits[j][((c | 0x20) >> 4) & 15] |= bit;
    }
  }
}

// The hash table is looked up by the key with bit 5 set in every byte: that
// makes small and capital letters alike at the cost of one operation, and
// keeps the keywords' keys apart (their bytes are capitals, digits, blank,
// hyphen, colon and backslash). The full compare that follows is exact.
constexpr std::uint32_t kFoldBits = 0x20202020u;
constexpr std::uint32_t FoldedKey(std::uint32_t key) { return key | kFoldBits; }

// A multiplier under which no two groups share a hash slot.
constexpr void FillSlots(FinderTables& tables) {
  for (std::uint32_t multiplier = 0x9E3779B1u;; multiplier += 0x3C6EF372u) {
    bool taken[kSlotCount] = {};
    bool clash = false;
    for (int g = 0; g < tables.groupCount && !clash; ++g) {
      std::size_t slot = SlotOf(FoldedKey(tables.groups[g].key), multiplier | 1u);
      clash = taken[slot];
      taken[slot] = true;
    }
    if (clash) continue;
    tables.multiplier = multiplier | 1u;
    break;
  }
  for (int g = 0; g < tables.groupCount; ++g) {
    tables.slots[SlotOf(FoldedKey(tables.groups[g].key), tables.multiplier)] =
        static_cast<std::uint8_t>(g + 1);
    tables.slotKeys[g + 1] = FoldedKey(tables.groups[g].key);
  }
}

constexpr FinderTables BuildFinderTables() {
  FinderTables tables;
  GroupKeywords(tables);
  FillBuckets(tables);
  FillSlots(tables);
  return tables;
}

constexpr FinderTables kFinder = BuildFinderTables();

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// Small letters to capitals in eight bytes at once; bytes of 128 and above
// stay as they are.
inline std::uint64_t UpperCaseWord(std::uint64_t word) {
  std::uint64_t ascii = ~word & kHighBits;
  std::uint64_t low = word & ~kHighBits;
  std::uint64_t fromA = low + (0x80 - 'a') * kOnes;      // high bit set where low >= 'a'
  std::uint64_t pastZ = low + (0x80 - 'z' - 1) * kOnes;  // high bit set where low > 'z'
  std::uint64_t small = fromA & ~pastZ & ascii;
  return word ^ (small >> 2);  // 0x80 >> 2 is the case bit 0x20
}

inline char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Whether keyword k stands at `at` (small letters taken as capitals);
// reads 24 bytes from `at`.
inline bool KeywordAt(const char* at, int k) {
  std::uint64_t first, second;
  std::memcpy(&first, at, 8);
  std::memcpy(&second, at + 8, 8);
  std::uint64_t difference =
      ((UpperCaseWord(first) ^ kFinder.textWords[k][0]) & kFinder.lengthMasks[k][0]) |
      ((UpperCaseWord(second) ^ kFinder.textWords[k][1]) & kFinder.lengthMasks[k][1]);
  if (kFinder.lengths[k] > 16) {
    std::uint64_t third;
    std::memcpy(&third, at + 16, 8);
    difference |= (UpperCaseWord(third) ^ kFinder.textWords[k][2]) & kFinder.lengthMasks[k][2];
  }
  return difference == 0;
}

inline void AddIf(KeywordSet& found, int k, bool hit) {
  found.words[k >> 6] |= static_cast<std::uint64_t>(hit) << (k & 63);
}

// The members of `group` that start at `at`, with `left` bytes of text from
// there; the four key bytes are known to match (folded).
[[gnu::always_inline]] inline void MatchGroup(const KeywordGroup& group, const char* at,
                                              std::size_t left, KeywordSet& found) {
  // The picking byte may lie past the line's end (the slack is readable);
  // the length test below then fails.
  unsigned next = static_cast<unsigned>(UpperCase(at[group.pick]) - kFirstNextByte);
  if (next >= kNextByteRange) return;
  unsigned entry = kFinder.byNextByte[&group - kFinder.groups][next];
  if (entry == 0) return;
  int m = static_cast<int>(entry & kMemberMask) - 1;
  int k = kFinder.members[m];
  // Rarely, several members share that byte: the others follow it.
  for (int more = m + 1;
       (entry & kMoreMembers) != 0 && more < group.first + group.count &&
       kFinder.texts[kFinder.members[more]][group.pick] == kFinder.texts[k][group.pick];
       ++more) {
    int other = kFinder.members[more];
    AddIf(found, other, (kFinder.lengths[other] <= left) & KeywordAt(at, other));
  }
  AddIf(found, k, (kFinder.lengths[k] <= left) & KeywordAt(at, k));
}

// Whether a keyword begins at `at`, with `left` bytes of searched text
// from there (at least four).
[[gnu::always_inline]] inline void CheckPosition(const char* at, std::size_t left,
                                                 KeywordSet& found) {
  std::uint32_t key;
  std::memcpy(&key, at, kKeyLength);
  key = FoldedKey(key);
  unsigned slot = kFinder.slots[SlotOf(key, kFinder.multiplier)];
  if (kFinder.slotKeys[slot] != key) return;
  MatchGroup(kFinder.groups[slot - 1], at, left, found);
}

// The line's length up to its first byte 0.
std::size_t SearchedLength(const char* line, std::size_t length) {
  const void* zero = std::memchr(line, 0, length);
  return zero == nullptr ? length : static_cast<std::size_t>(static_cast<const char*>(zero) - line);
}

#ifdef VANTOR_HAS_SSSE3_FINDER

__attribute__((target("ssse3"))) inline __m128i LoadTable(const std::uint8_t* table) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(table));
}

// The buckets that allow the 16 bytes at `at` as key byte j, by the tables
// of key byte j.
__attribute__((target("ssse3"))) inline __m128i BucketsOf(const char* at, __m128i low, __m128i high,
                                                          __m128i nibble) {
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i lowNibbles = _mm_and_si128(bytes, nibble);
  __m128i highNibbles = _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble);
  return _mm_and_si128(_mm_shuffle_epi8(low, lowNibbles), _mm_shuffle_epi8(high, highNibbles));
}

__attribute__((target("ssse3"))) KeywordSet FindKeywordsSsse3(const char* line,
                                                              std::size_t length) {
  KeywordSet found;
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i zero = _mm_setzero_si128();

  if (length < kKeyLength) {
    // Too short for any keyword.
    return found;
  }
  const __m128i low0 = LoadTable(kFinder.lowBits[0]), high0 = LoadTable(kFinder.highBits[0]);
  const __m128i low1 = LoadTable(kFinder.lowBits[1]), high1 = LoadTable(kFinder.highBits[1]);
  const __m128i low2 = LoadTable(kFinder.lowBits[2]), high2 = LoadTable(kFinder.highBits[2]);
  const __m128i low3 = LoadTable(kFinder.lowBits[3]), high3 = LoadTable(kFinder.highBits[3]);
  std::size_t lastStart = length - kKeyLength;
  for (std::size_t p = 0; p <= lastStart; p += 16) {
    __m128i buckets = _mm_and_si128(_mm_and_si128(BucketsOf(line + p, low0, high0, nibble),
                                                  BucketsOf(line + p + 1, low1, high1, nibble)),
                                    _mm_and_si128(BucketsOf(line + p + 2, low2, high2, nibble),
                                                  BucketsOf(line + p + 3, low3, high3, nibble)));
    unsigned candidates =
        ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(buckets, zero))) & 0xFFFFu;
    if (lastStart - p < 15) candidates &= (2u << (lastStart - p)) - 1;
    // The searched text ends at the first byte 0. No key byte is 0, so no
    // keyword found before it reaches past it; positions after it are
    // dropped, and so are the words that follow.
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + p));
    unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)));
    if (length - p < 16) zeros &= (1u << (length - p)) - 1;
    if (zeros != 0) {
      candidates &= (zeros & (0 - zeros)) - 1;
      lastStart = p;
    }
    for (; candidates != 0; candidates &= candidates - 1) {
      std::size_t at = p + static_cast<std::size_t>(std::countr_zero(candidates));
      CheckPosition(line + at, length - at, found);
    }
  }
  return found;
}

__attribute__((target("ssse3"))) void MarkBlockSsse3(const char* bytes, std::size_t count,
                                                     BlockMarks& marks) {
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i zero = _mm_setzero_si128();
  const __m128i returns = _mm_set1_epi8(13);
  const __m128i low0 = LoadTable(kFinder.lowBits[0]), high0 = LoadTable(kFinder.highBits[0]);
  const __m128i low1 = LoadTable(kFinder.lowBits[1]), high1 = LoadTable(kFinder.highBits[1]);
  const __m128i low2 = LoadTable(kFinder.lowBits[2]), high2 = LoadTable(kFinder.highBits[2]);
  const __m128i low3 = LoadTable(kFinder.lowBits[3]), high3 = LoadTable(kFinder.highBits[3]);
  for (std::size_t p = 0, w = 0; p < count; p += 64, ++w) {
    std::uint64_t returnBits = 0, zeroBits = 0, candidateBits = 0;
    for (int q = 0; q < 4; ++q) {
      const char* at = bytes + p + 16 * q;
      __m128i buckets = _mm_and_si128(
          _mm_and_si128(BucketsOf(at, low0, high0, nibble), BucketsOf(at + 1, low1, high1, nibble)),
          _mm_and_si128(BucketsOf(at + 2, low2, high2, nibble),
                        BucketsOf(at + 3, low3, high3, nibble)));
      __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      auto Bits = [](__m128i flags) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(flags)));
      };
      candidateBits |= (~Bits(_mm_cmpeq_epi8(buckets, zero)) & 0xFFFFu) << (16 * q);
      returnBits |= Bits(_mm_cmpeq_epi8(chunk, returns)) << (16 * q);
      zeroBits |= Bits(_mm_cmpeq_epi8(chunk, zero)) << (16 * q);
    }
    marks.returns[w] = returnBits;
    marks.zeros[w] = zeroBits;
    marks.candidates[w] = candidateBits;
  }
}

__attribute__((target("avx2"))) inline __m256i BucketsOf32(const char* at, __m256i low,
                                                           __m256i high, __m256i nibble) {
  __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  __m256i lowNibbles = _mm256_and_si256(bytes, nibble);
  __m256i highNibbles = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
  return _mm256_and_si256(_mm256_shuffle_epi8(low, lowNibbles),
                          _mm256_shuffle_epi8(high, highNibbles));
}

__attribute__((target("avx2"))) inline __m256i Table32(const std::uint8_t* table) {
  return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(table)));
}

__attribute__((target("avx2"))) inline std::uint64_t Bits32(__m256i flags) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(flags)));
}

// The same as MarkBlockSsse3, 32 bytes at a time; the tables stand in both
// 16-byte halves, since the byte shuffle works within each half.
__attribute__((target("avx2"))) void MarkBlockAvx2(const char* bytes, std::size_t count,
                                                   BlockMarks& marks) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i returns = _mm256_set1_epi8(13);
  const __m256i low0 = Table32(kFinder.lowBits[0]), high0 = Table32(kFinder.highBits[0]);
  const __m256i low1 = Table32(kFinder.lowBits[1]), high1 = Table32(kFinder.highBits[1]);
  const __m256i low2 = Table32(kFinder.lowBits[2]), high2 = Table32(kFinder.highBits[2]);
  const __m256i low3 = Table32(kFinder.lowBits[3]), high3 = Table32(kFinder.highBits[3]);
  for (std::size_t p = 0, w = 0; p < count; p += 64, ++w) {
    std::uint64_t returnBits = 0, zeroBits = 0, candidateBits = 0;
    for (int q = 0; q < 2; ++q) {
      const char* at = bytes + p + 32 * q;
      __m256i buckets =
          _mm256_and_si256(_mm256_and_si256(BucketsOf32(at, low0, high0, nibble),
                                            BucketsOf32(at + 1, low1, high1, nibble)),
                           _mm256_and_si256(BucketsOf32(at + 2, low2, high2, nibble),
                                            BucketsOf32(at + 3, low3, high3, nibble)));
      __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
      candidateBits |= (~Bits32(_mm256_cmpeq_epi8(buckets, zero)) & 0xFFFFFFFFu) << (32 * q);
      returnBits |= Bits32(_mm256_cmpeq_epi8(chunk, returns)) << (32 * q);
      zeroBits |= Bits32(_mm256_cmpeq_epi8(chunk, zero)) << (32 * q);
    }
    marks.returns[w] = returnBits;
    marks.zeros[w] = zeroBits;
    marks.candidates[w] = candidateBits;
  }
}

const bool kHasAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();

const bool kHasSsse3 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") != 0;
}();

#endif

// FindMarkedKeywords, inlined into both of its entry points.
[[gnu::always_inline]] inline KeywordSet FindMarked(const char* block, std::size_t start,
                                                    std::size_t length, const BlockMarks& marks) {
  KeywordSet found;
  if (length > kRetainedLineLength) length = kRetainedLineLength;
  if (marks.anyZero) {
    MarkBits zeros = TakeBits(marks.zeros, start, length);
    if ((zeros.low | zeros.high) != 0) {
      length = zeros.low != 0 ? static_cast<std::size_t>(std::countr_zero(zeros.low))
                              : 64 + static_cast<std::size_t>(std::countr_zero(zeros.high));
    }
  }
  if (length < kKeyLength) return found;
  MarkBits candidates = TakeBits(marks.candidates, start, length - kKeyLength + 1);
  for (std::uint64_t bits = candidates.low; bits != 0; bits &= bits - 1) {
    std::size_t at = static_cast<std::size_t>(std::countr_zero(bits));
    CheckPosition(block + start + at, length - at, found);
  }
  for (std::uint64_t bits = candidates.high; bits != 0; bits &= bits - 1) {
    std::size_t at = 64 + static_cast<std::size_t>(std::countr_zero(bits));
    CheckPosition(block + start + at, length - at, found);
  }
  return found;
}

}  // namespace

KeywordSet FindKeywordsPortable(const char* line, std::size_t length) {
  KeywordSet found;
  length = SearchedLength(line, length < kRetainedLineLength ? length : kRetainedLineLength);
  for (std::size_t i = 0; i + kKeyLength <= length; ++i) CheckPosition(line + i, length - i, found);
  return found;
}

KeywordSet FindKeywords(const char* line, std::size_t length) {
#ifdef VANTOR_HAS_SSSE3_FINDER
  if (kHasSsse3) {
    return FindKeywordsSsse3(line, length < kRetainedLineLength ? length : kRetainedLineLength);
  }
#endif
  return FindKeywordsPortable(line, length);
}

void MarkBlock(const char* bytes, std::size_t count, BlockMarks& marks, MarkingWay way) {
  if (count > kMaxMarkedBlock) count = kMaxMarkedBlock;
  marks.size = count;
  std::size_t words = (count + 63) / 64;
#ifdef VANTOR_HAS_SSSE3_FINDER
  if (kHasAvx2 && way == MarkingWay::kFastest) {
    MarkBlockAvx2(bytes, count, marks);
  } else if (kHasSsse3 && way != MarkingWay::kPortable) {
    MarkBlockSsse3(bytes, count, marks);
  } else
#endif
  {
    for (std::size_t w = 0; w < words; ++w) {
      std::uint64_t returnBits = 0, zeroBits = 0, candidateBits = 0;
      for (std::size_t i = 0; i < 64; ++i) {
        const char* at = bytes + 64 * w + i;
        std::uint64_t bit = std::uint64_t{1} << i;
        if (*at == 13) returnBits |= bit;
        if (*at == 0) zeroBits |= bit;
        std::uint32_t key;
        std::memcpy(&key, at, kKeyLength);
        if (kFinder.slots[SlotOf(FoldedKey(key), kFinder.multiplier)] != 0) candidateBits |= bit;
      }
      marks.returns[w] = returnBits;
      marks.zeros[w] = zeroBits;
      marks.candidates[w] = candidateBits;
    }
  }
  // Nothing is marked at or past the end, and two clear words follow.
  if (count % 64 != 0) {
    std::uint64_t inside = (std::uint64_t{1} << (count % 64)) - 1;
    marks.returns[words - 1] &= inside;
    marks.zeros[words - 1] &= inside;
    marks.candidates[words - 1] &= inside;
  }
  for (std::size_t w = words; w < words + 2; ++w) {
    marks.returns[w] = marks.zeros[w] = marks.candidates[w] = 0;
  }
  std::uint64_t zeros = 0;
  for (std::size_t w = 0; w < words; ++w) zeros |= marks.zeros[w];
  marks.anyZero = zeros != 0;
}

void AddToCounters(const KeywordSet& found, std::int64_t* counters) {
  for (int w = 0; w < 2; ++w) {
    for (std::uint64_t bits = found.words[w]; bits != 0; bits &= bits - 1) {
      ++counters[64 * w + std::countr_zero(bits)];
    }
  }
}

KeywordSet FindMarkedKeywords(const char* block, std::size_t start, std::size_t length,
                              const BlockMarks& marks) {
  return FindMarked(block, start, length, marks);
}

void AddMarkedKeywords(const char* block, std::size_t start, std::size_t length,
                       const BlockMarks& marks, std::int64_t* counters) {
  AddToCounters(FindMarked(block, start, length, marks), counters);
}

}  // namespace vantor
