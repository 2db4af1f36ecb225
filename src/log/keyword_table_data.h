// The keyword finder's data that `vantor-bucket-search` (bench/) chose:
// where a keyword's key stands in it, and the bucket of each key. They only
// tune: keyword_table_build.h builds the finder's tables from the keyword
// table, and a keyword or key that these do not name gets a place and a
// bucket of its own there.
#pragma once

#include <cstdint>
#include <string_view>

namespace vantor::keyword_tables {

// Where a keyword's key stands in it, for the keywords whose key is not
// their first four bytes: four bytes further in that lines hold less often
// let fewer texts through the marking ("Executed Door" holds the first four
// bytes of "DOOR BUL", not "R BU"). Found with the buckets below.
struct KeyPlace {
  std::string_view keyword;
  std::uint8_t offset;
};
// clang-format off
inline constexpr KeyPlace kKeyPlaces[] = {
    {"16800 BPS", 1},
    {"19200 BPS", 1},
    {"21600 BPS", 1},
    {"NEW USER", 1},
    {"DROPPED", 2},
    {"ERROR CORRECTION", 1},
    {"DOWNLOADED", 3},
    {"DL FAILURE", 5},
    {"FOR SYSOP ONLY", 7},
    {"SFATM", 1},
    {"COMMENT", 1},
    {"NEWSLETTER", 4},
    {"BULLETIN NO", 6},
    {"DOOR BUL", 3},
    {"DENIED ACCESS", 1},
    {"INCORRECT PASSWORD", 1},
    {"CHANGED PASSWORD", 9},
    {"LAKOTA STARTED", 8},
    {"EXPORT", 1},
    {"IMPORT", 1},
    {"NON-PUBLIC", 3},
};
// clang-format on

// The bucket of each keyword group, by its key. Which groups share a bucket
// decides how many texts the nibble tables let through: their key bytes'
// nibbles mix. The table is the one that `vantor-bucket-search` (bench/)
// found, with the keys above, to let the fewest four-byte texts through on
// a sample callers log and on English prose; the default at compile time
// for a key not listed here cannot weigh the texts that logs hold. One
// bucket a line, as the search prints them.
struct KeyBucket {
  std::string_view key;
  int bucket;
};
// clang-format off
inline constexpr KeyBucket kKeyBuckets[] = {
    {"ANSI", 0}, {"ASSW", 0}, {"LOCA", 0}, {"MPOR", 0}, {"NCOR", 0}, {"RROR", 0}, {"XPOR", 0},
    {"EXEC", 1}, {"R BU", 1},
    {"1200", 2}, {"1440", 2}, {"1600", 2}, {"2400", 2}, {"2640", 2}, {"9200", 2}, {"9600", 2},
    {"OMME", 2},
    {"NO A", 3}, {"NODE", 3}, {"OP O", 3}, {"OPPE", 3},
    {" PUB", 4}, {"-PUB", 4}, {"ENTE", 4}, {"EW U", 4}, {"IN N", 4},
    {"2880", 5}, {"6800", 5}, {"ILUR", 5}, {"IMPR", 5}, {"RIP ", 5}, {"TART", 5},
    {"DELE", 6}, {"ENIE", 6}, {"REQU", 6}, {"UPLO", 6},
    {"CALL", 7}, {"FATM", 7}, {"LETT", 7}, {"NET-", 7}, {"NLOA", 7}, {"SFOR", 7}, {"SFTB", 7},
};
// clang-format on

}  // namespace vantor::keyword_tables
