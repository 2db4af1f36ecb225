#include "log/keyword_table_build.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "log/keyword_lookup.h"

namespace vantor::keyword_tables {
namespace {

// The events' keywords and one more, which no key place names.
constexpr KeywordList<kKeywordCount + 1> WithOneMore(std::string_view extra) {
  KeywordList<kKeywordCount + 1> keywords;
  for (std::size_t i = 0; i < kEventKeywords.size(); ++i) keywords[i] = kEventKeywords[i];
  keywords[kKeywordCount] = extra;
  return keywords;
}

// Each list is built at compile time, with the program's key places and
// buckets, as the program's own tables are.
constexpr KeywordList<kKeywordCount + 1> kNewKeyList = WithOneMore("TIMED OUT");
constexpr KeywordList<kKeywordCount + 1> kSharedKeyList = WithOneMore("NODE 9");
constexpr KeywordList<kKeywordCount + 1> kLongerKeywordList = WithOneMore("CALLER ID");
constexpr KeywordList<kKeywordCount + 1> kKeyElsewhereList = WithOneMore("R BUSY");
// Keywords that the places and buckets name only in part: those of the
// others tune nothing here.
constexpr KeywordList<4> kShortList = {"R BUSY", "CALLER ID", "CALLER", "EXECUTED DOOR Q"};

constexpr FinderTables<kKeywordCount + 1> kNewKey =
    BuildFinderTables(kNewKeyList, kKeyPlaces, kKeyBuckets);
constexpr FinderTables<kKeywordCount + 1> kSharedKey =
    BuildFinderTables(kSharedKeyList, kKeyPlaces, kKeyBuckets);
constexpr FinderTables<kKeywordCount + 1> kLongerKeyword =
    BuildFinderTables(kLongerKeywordList, kKeyPlaces, kKeyBuckets);
constexpr FinderTables<kKeywordCount + 1> kKeyElsewhere =
    BuildFinderTables(kKeyElsewhereList, kKeyPlaces, kKeyBuckets);
constexpr FinderTables<4> kShort = BuildFinderTables(kShortList, kKeyPlaces, kKeyBuckets);

// Whether some bucket of the vector ways' tables lets the four bytes at
// `at` through.
bool NibblesLetThrough(const NibbleTables& nibbles, const char* at) {
  unsigned buckets = 0xFF;
  for (std::size_t j = 0; j < kKeyLength; ++j) {
    unsigned char c = static_cast<unsigned char>(at[j]);
    buckets &=
        nibbles.lowBits[j][c & 15] & (kHighNibbleChecked[j] ? nibbles.highBits[j][c >> 4] : 0xFF);
  }
  return buckets != 0;
}

// The AVX2 way's compare, byte by byte.
template <std::size_t N>
bool BytesMatch(const FinderTables<N>& tables, const char* at, unsigned k) {
  for (std::size_t i = 0; i < 32; ++i) {
    if ((static_cast<unsigned char>(at[i]) | tables.foldBytes[k][i]) != tables.textBytes[k][i]) {
      return false;
    }
  }
  return true;
}

std::string InSmallLetters(std::string_view keyword) {
  std::string small(keyword);
  for (char& c : small) c = IsCapital(c) ? static_cast<char>(c | 0x20) : c;
  return small;
}

// Every keyword of the list, in capitals and in small letters after a CR:
// its key is a candidate in every way, the member that its key gives is
// that keyword, beginning where it begins, and both compares take it; with
// its last byte changed, neither does.
template <std::size_t N>
void ExpectEveryKeywordFound(const FinderTables<N>& tables, const KeywordList<N>& keywords) {
  for (unsigned k = 1; k <= N; ++k) {
    std::string_view keyword = keywords[k - 1];
    for (const std::string& written : {std::string(keyword), InSmallLetters(keyword)}) {
      const std::string line = "\r" + written + std::string(40, '.');
      const char* at = line.data() + 1 + tables.keyOffsets[k];
      EXPECT_TRUE(KeyAt(tables, at)) << written;
      EXPECT_TRUE(NibblesLetThrough(tables.nibbles, at)) << written;
      const char* start = nullptr;
      ASSERT_EQ(MemberAt(tables, at, start), k) << written;
      EXPECT_EQ(start, line.data() + 1) << written;
      EXPECT_TRUE(KeywordTextAt(tables, start, k)) << written;
      EXPECT_TRUE(BytesMatch(tables, start, k)) << written;

      std::string changed = line;
      changed[keyword.size()] = '~';
      EXPECT_FALSE(KeywordTextAt(tables, changed.data() + 1, k)) << written;
      EXPECT_FALSE(BytesMatch(tables, changed.data() + 1, k)) << written;
    }
  }
}

bool HasSearchedBucket(std::uint32_t key) {
  for (const KeyBucket& entry : kKeyBuckets) {
    if (KeyOf(entry.key) == key) return true;
  }
  return false;
}

// An 85th keyword, whichever group its first four bytes would join: its
// key and, where the key is new, its bucket are chosen at compile time,
// and the finder finds it and every other keyword.
TEST(KeywordTables, AnyKeywordListBuildsAndEachOfItsKeywordsIsFound) {
  struct Row {
    const char* what;
    const FinderTables<kKeywordCount + 1>& tables;
    const KeywordList<kKeywordCount + 1>& keywords;
    std::size_t keyOffset;  // of the 85th keyword
    bool searchedBucket;    // whether its key has one
  };
  const Row rows[] = {
      {"a new key", kNewKey, kNewKeyList, 0, false},
      {"the key of a group, told apart from its members", kSharedKey, kSharedKeyList, 0, true},
      {"first four bytes that cannot tell it from CALLER", kLongerKeyword, kLongerKeywordList, 1,
       false},
      {"first four bytes that are a key further into DOOR BUL", kKeyElsewhere, kKeyElsewhereList, 1,
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    constexpr unsigned kExtra = kKeywordCount + 1;
    EXPECT_EQ(row.tables.keyOffsets[kExtra], row.keyOffset);
    std::string_view extra = row.keywords[kExtra - 1];
    EXPECT_EQ(HasSearchedBucket(KeyOf(extra.substr(row.keyOffset))), row.searchedBucket);
    // The program's keywords keep their keys.
    for (int k = 1; k <= kKeywordCount; ++k)
      EXPECT_EQ(row.tables.keyOffsets[k], kFinder.keyOffsets[k]);
    ExpectEveryKeywordFound(row.tables, row.keywords);
  }
  ExpectEveryKeywordFound(kShort, kShortList);
  EXPECT_EQ(kShort.keyOffsets[1], 0);  // "R BU" stands at no other place in this list
  ExpectEveryKeywordFound(kFinder, kEventKeywords);
}

}  // namespace
}  // namespace vantor::keyword_tables
