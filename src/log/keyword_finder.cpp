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
// is checked. Small and capital letters are both allowed, so the line needs
// no upper-casing first. The portable way checks every position.
//
// The check has no branch that depends on the text: a hash of the four
// bytes gives a group (or none), one byte of the group's choosing gives the
// one member that may stand there, and that member is compared whole. A
// miss at any step ends on keyword 0, which never matches. Candidates come
// at random, so a branch per step would be mispredicted again and again.
constexpr std::size_t kKeyLength = 4;
constexpr int kBucketCount = 8;
constexpr int kSlotBits = 12;
constexpr std::size_t kSlotCount = std::size_t{1} << kSlotBits;
constexpr int kPickRange = 64;             // picking bytes are folded to six bits
constexpr std::size_t kKeywordWords = 3;   // every keyword fits in 24 bytes
constexpr std::uint8_t kNeverFits = 0xFF;  // the length of keyword 0

struct KeywordGroup {
  std::uint32_t key = 0;   // the four first bytes, as the line's bytes load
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

  // By slot entry (0 for no group): the offset of the byte that picks the
  // member, and the member by that byte folded (PickIndex); 0 where none.
  std::uint8_t picks[kKeywordCount + 1] = {};
  std::uint8_t byPick[kKeywordCount + 1][kPickRange] = {};

  // Keyword k stands at a position when its 24 bytes, each ORed with
  // foldBits[k] (0x20 where k has a letter, 0xFF past its end), equal
  // foldedTexts[k] (the keyword in small letters, 0xFF past its end). That
  // takes either case of a letter and nothing else.
  std::uint8_t lengths[kKeywordCount + 1] = {};
  std::uint64_t foldBits[kKeywordCount + 1][kKeywordWords] = {};
  std::uint64_t foldedTexts[kKeywordCount + 1][kKeywordWords] = {};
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

// The six bits by which a picking byte is looked up: bit 5 set, so both
// cases of a letter give the same index, and the two top bits dropped.
// Other bytes may share an index with a member's byte; the whole compare
// that follows turns them away.
constexpr unsigned PickIndex(char c) { return (static_cast<unsigned char>(c) | 0x20u) & 0x3Fu; }

// Chooses the offset of a byte at which every member of group g differs
// (by PickIndex) and indexes the members by it. A single keyword is its
// group's member whatever the byte.
constexpr void IndexByPick(FinderTables& tables, int g) {
  const KeywordGroup& group = tables.groups[g];
  const std::uint8_t* members = tables.members + group.first;
  std::uint8_t* byPick = tables.byPick[g + 1];
  if (group.count == 1) {
    for (int i = 0; i < kPickRange; ++i) byPick[i] = members[0];
    return;
  }
  std::size_t shortest = EventKeyword(members[0]).size();
  for (int i = 1; i < group.count; ++i) {
    if (EventKeyword(members[i]).size() < shortest) shortest = EventKeyword(members[i]).size();
  }
  for (std::size_t at = kKeyLength; at < shortest; ++at) {
    bool apart = true;
    for (int i = 0; i < group.count && apart; ++i) {
      for (int j = 0; j < i && apart; ++j) {
        apart = PickIndex(EventKeyword(members[i])[at]) != PickIndex(EventKeyword(members[j])[at]);
      }
    }
    if (!apart) continue;
    tables.picks[g + 1] = static_cast<std::uint8_t>(at);
    for (int i = 0; i < group.count; ++i)
      byPick[PickIndex(EventKeyword(members[i])[at])] = members[i];
    return;
  }
  throw "no byte tells the members of a keyword group apart";  // stops the constant build
}

constexpr void GroupKeywords(FinderTables& tables) {
  int groupOf[kKeywordCount + 1] = {};
  for (int k = 1; k <= kKeywordCount; ++k) {
    std::uint32_t key = KeyOf(EventKeyword(k));
    int g = 0;
    while (g < tables.groupCount && tables.groups[g].key != key) ++g;
    if (g == tables.groupCount) {
      tables.groups[g].key = key;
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
      tables.members[next++] = static_cast<std::uint8_t>(k);
      ++group.count;
    }
  }
  for (int g = 0; g < tables.groupCount; ++g) IndexByPick(tables, g);
  tables.lengths[0] = kNeverFits;
  for (int k = 1; k <= kKeywordCount; ++k) {
    std::string_view keyword = EventKeyword(k);
    if (keyword.size() > 8 * kKeywordWords) throw "a keyword is longer than the compare";
    tables.lengths[k] = static_cast<std::uint8_t>(keyword.size());
    for (std::size_t i = 0; i < 8 * kKeywordWords; ++i) {
      int shift = std::endian::native == std::endian::little ? 8 * static_cast<int>(i % 8)
                                                             : 56 - 8 * static_cast<int>(i % 8);
      std::uint64_t fold = 0xFF, text = 0xFF;
      if (i < keyword.size()) {
        fold = IsCapital(keyword[i]) ? 0x20 : 0;
        text = static_cast<unsigned char>(keyword[i]) | fold;
      }
      tables.foldBits[k][i / 8] |= fold << shift;
      tables.foldedTexts[k][i / 8] |= text << shift;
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

// Whether the text of keyword k stands at `at`, whatever comes after it;
// reads 24 bytes from `at`.
[[gnu::always_inline]] inline bool KeywordTextAt(const char* at, unsigned k) {
  static_assert(kKeywordWords == 3);
  std::uint64_t first, second, third;
  std::memcpy(&first, at, 8);
  std::memcpy(&second, at + 8, 8);
  std::memcpy(&third, at + 16, 8);
  const std::uint64_t* fold = kFinder.foldBits[k];
  const std::uint64_t* text = kFinder.foldedTexts[k];
  std::uint64_t difference = ((first | fold[0]) ^ text[0]) | ((second | fold[1]) ^ text[1]) |
                             ((third | fold[2]) ^ text[2]);
  return difference == 0;
}

// Whether keyword k stands at `at` with `left` bytes of searched text from
// there. Keyword 0 never does.
[[gnu::always_inline]] inline bool KeywordAt(const char* at, std::size_t left, unsigned k) {
  return KeywordTextAt(at, k) & (kFinder.lengths[k] <= left);
}

// The one keyword that may begin at `at`, or 0.
[[gnu::always_inline]] inline unsigned MemberAt(const char* at) {
  std::uint32_t key;
  std::memcpy(&key, at, kKeyLength);
  unsigned group = kFinder.slots[SlotOf(FoldedKey(key), kFinder.multiplier)];
  return kFinder.byPick[group][PickIndex(at[kFinder.picks[group]])];
}

// Adds to `found` the keyword that begins at `at`, if any, with `left` bytes
// of searched text from there (at least four).
[[gnu::always_inline]] inline void CheckPosition(const char* at, std::size_t left,
                                                 KeywordSet& found) {
  unsigned k = MemberAt(at);
  // Both words are written, so that the set stays in registers.
  std::uint64_t bit = static_cast<std::uint64_t>(KeywordAt(at, left, k)) << (k & 63);
  std::uint64_t high = 0 - static_cast<std::uint64_t>(k >> 6);
  found.words[0] |= bit & ~high;
  found.words[1] |= bit & high;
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
  for (std::size_t i = 0; i + kKeyLength <= length; ++i) {
    // Most positions hash to no group; they are passed over at once, as
    // with every position tested there is no filter before this one.
    std::uint32_t key;
    std::memcpy(&key, line + i, kKeyLength);
    if (kFinder.slots[SlotOf(FoldedKey(key), kFinder.multiplier)] == 0) continue;
    CheckPosition(line + i, length - i, found);
  }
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

void MarkBlock(const char* bytes, std::size_t count, BlockMarks& marks,
               [[maybe_unused]] MarkingWay way) {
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

namespace {

// One candidate of TallyMarkedLines: `bits` holds the word's candidates
// left, `returns` its CRs, and `line` the number within the block of the
// line at the word's start. A keyword found goes into `found` as its line
// number and its index (the line in the top 24 bits); an empty `bits` or a
// miss goes nowhere.
[[gnu::always_inline]] inline void FindCandidate(const char* word, std::uint64_t& bits,
                                                 std::uint64_t returns, std::uint32_t line,
                                                 std::uint32_t* found, std::size_t& n) {
  unsigned at = static_cast<unsigned>(std::countr_zero(bits)) & 63;
  unsigned k = MemberAt(word + at) & (0 - static_cast<unsigned>(bits != 0));
  // Lines end at a CR, which no keyword holds, so no length test is needed;
  // a k of 0 is left out below whatever its text test gives.
  k &= 0 - static_cast<unsigned>(KeywordTextAt(word + at, k));
  line += static_cast<std::uint32_t>(std::popcount(returns & ((std::uint64_t{1} << at) - 1)));
  found[n] = line << 8 | k;
  n += k != 0;
  bits &= bits - 1;
}

// The keywords are found first and counted after, in two loops: counting
// as they are found would make every check wait on the counts of the check
// before it.
[[gnu::always_inline]] inline void TallyLines(const char* block, std::size_t from, std::size_t to,
                                              const BlockMarks& marks, KeywordTally& tally) {
  static_assert(kMaxMarkedBlock < (std::size_t{1} << 24));
  std::uint32_t line = 0;
  std::size_t words = (marks.size + 63) / 64;
  if (from < to) {
    std::size_t first = from >> 6, last = (to - 1) >> 6;
    for (std::size_t w = 0; w < first; ++w) {
      line += static_cast<std::uint32_t>(std::popcount(marks.returns[w]));
    }
    for (std::size_t w = first; w <= last;) {
      std::size_t stop = w + KeywordTally::kWordsPerRound <= last + 1
                             ? w + KeywordTally::kWordsPerRound
                             : last + 1;
      std::size_t n = 0;
      for (; w < stop; ++w) {
        std::uint64_t bits = marks.candidates[w];
        if (w == first) bits &= ~std::uint64_t{0} << (from & 63);
        if (w == last && (to & 63) != 0) bits &= (std::uint64_t{1} << (to & 63)) - 1;
        std::uint64_t returns = marks.returns[w];
        const char* word = block + 64 * w;
        // Most words hold three candidates or fewer: those are taken
        // without a branch on how many there are.
        FindCandidate(word, bits, returns, line, tally.found, n);
        FindCandidate(word, bits, returns, line, tally.found, n);
        while (bits != 0) FindCandidate(word, bits, returns, line, tally.found, n);
        line += static_cast<std::uint32_t>(std::popcount(returns));
      }
      for (std::size_t i = 0; i < n; ++i) {
        unsigned k = tally.found[i] & 0xFF;
        std::uint64_t at = tally.lineBase + (tally.found[i] >> 8);
        tally.counts[k] += tally.lastLine[k] != at;
        tally.lastLine[k] = at;
      }
    }
  }
  // Numbers of this block's lines are not used again.
  for (std::size_t w = 0; w < words; ++w) {
    tally.lineBase += static_cast<unsigned>(std::popcount(marks.returns[w]));
  }
  tally.lineBase += 1;
}

#ifdef VANTOR_HAS_SSSE3_FINDER
// The same with the processor's own bit count, which every 64-bit x86 of
// the last fifteen years has; without it, a library call counts the bits.
__attribute__((target("popcnt,bmi"))) void TallyLinesPopcnt(const char* block, std::size_t from,
                                                            std::size_t to, const BlockMarks& marks,
                                                            KeywordTally& tally) {
  TallyLines(block, from, to, marks, tally);
}

const bool kHasPopcnt = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("popcnt") != 0 && __builtin_cpu_supports("bmi") != 0;
}();
#endif

}  // namespace

void TallyMarkedLines(const char* block, std::size_t from, std::size_t to, const BlockMarks& marks,
                      KeywordTally& tally) {
#ifdef VANTOR_HAS_SSSE3_FINDER
  if (kHasPopcnt) {
    TallyLinesPopcnt(block, from, to, marks, tally);
    return;
  }
#endif
  TallyLines(block, from, to, marks, tally);
}

void AddTally(const KeywordTally& tally, std::int64_t* counters) {
  for (int k = 1; k <= kKeywordCount; ++k) counters[k] += tally.counts[k];
}

void ClearCandidates(BlockMarks& marks, std::size_t from, std::size_t to) {
  for (std::size_t at = from; at < to;) {
    std::size_t w = at >> 6;
    std::size_t stop = (w + 1) * 64 < to ? (w + 1) * 64 : to;
    std::uint64_t span =
        stop - at == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << (stop - at)) - 1) << (at & 63);
    marks.candidates[w] &= ~span;
    at = stop;
  }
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
