// Searches for the keys of the keywords (four of their bytes) and the
// buckets of the key groups that let the fewest four-byte texts of some
// sample texts through the scan's nibble tables, and prints them as the
// kKeyPlaces and kKeyBuckets tables of src/log/keyword_table_data.h.
//
//   vantor-bucket-search [--restarts N] FILE WEIGHT [FILE WEIGHT ...]
//
// Each file's texts count by their share of the file, times its weight, so
// a large log does not drown a small one. The search moves one keyword's
// key, then the keys of all the keywords of one key alike, then one group
// to another bucket, then swaps two groups' buckets,
// while that lowers the sum, from the tables in use and then from N seeded
// random buckets (default 3), and keeps the best. Keys that would make one
// group of keywords whose members no byte tells apart, or one key at two
// places, are not taken. It prints, for each file, the texts let through
// per million bytes by the tables in use and by the ones found.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "log/keyword_table_build.h"

namespace {

using vantor::kKeywordCount;
using vantor::keyword_tables::AllowKey;
using vantor::keyword_tables::kBucketCount;
using vantor::keyword_tables::kFinder;
using vantor::keyword_tables::kHighNibbleChecked;
using vantor::keyword_tables::kKeyLength;
using vantor::keyword_tables::NibbleTables;
using vantor::keyword_tables::PickIndex;

// The nibble model that the search weighs: the buckets that let the four
// bytes at `at` through, as the vector ways find them. Their byte shuffle
// gives no bucket for a byte with its top bit set.
unsigned BucketsLettingThrough(const NibbleTables& tables, const unsigned char* at) {
  unsigned buckets = 0xFF;
  for (std::size_t j = 0; j < kKeyLength; ++j) {
    buckets &= tables.lowBits[j][at[j] & 15];
    if (kHighNibbleChecked[j]) buckets &= tables.highBits[j][at[j] >> 4];
    if (at[j] >= 0x80) buckets = 0;
  }
  return buckets;
}

struct Text {
  unsigned char bytes[kKeyLength];
  double weight;
};
using Texts = std::vector<Text>;

std::string Keyword(int k) { return std::string(vantor::EventKeyword(k)); }

// A text as it stands in a C++ string literal.
std::string Quoted(const std::string& text) {
  std::string quoted;
  for (char c : text) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted;
}

// A choice: each keyword's key offset, and each key's bucket.
struct Tables {
  int offsets[kKeywordCount + 1] = {};
  std::map<std::string, int> buckets;

  std::string KeyOf(int k) const { return Keyword(k).substr(offsets[k], kKeyLength); }
};

// Whether the keys form groups that the scan can take: one place per key,
// and a byte that tells the members of each group apart.
bool Usable(const Tables& tables) {
  std::map<std::string, std::vector<int>> groups;
  for (int k = 1; k <= kKeywordCount; ++k) groups[tables.KeyOf(k)].push_back(k);
  for (const auto& [key, members] : groups) {
    std::size_t shortest = Keyword(members[0]).size();
    for (int k : members) {
      if (tables.offsets[k] != tables.offsets[members[0]]) return false;
      shortest = std::min(shortest, Keyword(k).size());
    }
    if (members.size() == 1) continue;
    bool told = false;
    for (std::size_t at = 0; at < shortest && !told; ++at) {
      told = true;
      for (std::size_t i = 0; i < members.size() && told; ++i) {
        for (std::size_t j = 0; j < i && told; ++j) {
          told = PickIndex(Keyword(members[i])[at]) != PickIndex(Keyword(members[j])[at]);
        }
      }
    }
    if (!told) return false;
  }
  return true;
}

// Each key has a bucket (a new key takes bucket 0), and no other key does.
void KeepBucketsOfKeys(Tables& tables) {
  std::map<std::string, int> kept;
  for (int k = 1; k <= kKeywordCount; ++k) {
    std::string key = tables.KeyOf(k);
    auto found = tables.buckets.find(key);
    kept[key] = found == tables.buckets.end() ? 0 : found->second;
  }
  tables.buckets = kept;
}

// The weight of the texts that some bucket lets through, the tables built
// as FillBuckets (src/log/keyword_table_build.h) builds them.
double Through(const Tables& tables, const Texts& texts) {
  NibbleTables nibbles;
  for (const auto& [key, bucket] : tables.buckets) AllowKey(nibbles, key, bucket);
  double through = 0;
  for (const Text& text : texts) {
    if (BucketsLettingThrough(nibbles, text.bytes) != 0) through += text.weight;
  }
  return through;
}

// The four-byte texts of a file, each with its share per million bytes.
bool ReadTexts(const char* path, Texts& file) {
  std::FILE* stream = std::fopen(path, "rb");
  if (stream == nullptr) return false;
  std::vector<unsigned char> bytes;
  unsigned char block[1 << 16];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, stream)) > 0) {
    bytes.insert(bytes.end(), block, block + got);
  }
  std::fclose(stream);
  if (bytes.size() < kKeyLength) return true;
  std::unordered_map<std::uint32_t, double> shares;
  double each = 1e6 / static_cast<double>(bytes.size());
  for (std::size_t i = 0; i + kKeyLength <= bytes.size(); ++i) {
    std::uint32_t key;
    std::memcpy(&key, &bytes[i], kKeyLength);
    shares[key] += each;
  }
  for (const auto& [key, share] : shares) {
    Text text;
    std::memcpy(text.bytes, &key, kKeyLength);
    text.weight = share;
    file.push_back(text);
  }
  return true;
}

// Keeps `tried` in place of `tables` when it is usable and lets less through.
bool TakeIfBetter(Tables& tables, double& best, Tables tried, const Texts& texts) {
  KeepBucketsOfKeys(tried);
  if (!Usable(tried)) return false;
  double through = Through(tried, texts);
  if (through >= best) return false;
  best = through;
  tables = tried;
  return true;
}

double Descend(Tables& tables, const Texts& texts) {
  double best = Through(tables, texts);
  for (bool better = true; better;) {
    better = false;
    for (int k = 1; k <= kKeywordCount; ++k) {
      int room = static_cast<int>(Keyword(k).size() - kKeyLength);
      for (int offset = 0; offset <= room; ++offset) {
        if (offset == tables.offsets[k]) continue;
        // A keyword's new key joins the bucket of a key already there, or
        // tries every bucket when it is new.
        for (int b = 0; b < kBucketCount; ++b) {
          Tables tried = tables;
          tried.offsets[k] = offset;
          std::string key = tried.KeyOf(k);
          if (tried.buckets.count(key) != 0 && b != 0) break;
          if (tried.buckets.count(key) == 0) tried.buckets[key] = b;
          better |= TakeIfBetter(tables, best, tried, texts);
        }
      }
    }
    // All the keywords of one key moved alike, which single moves cannot
    // do while the others keep the old key.
    std::vector<std::string> keys;
    for (const auto& entry : tables.buckets) keys.push_back(entry.first);
    for (const std::string& key : keys) {
      for (int shift = -16; shift <= 16; ++shift) {
        if (shift == 0) continue;
        Tables tried = tables;
        bool fits = true;
        for (int k = 1; k <= kKeywordCount && fits; ++k) {
          if (tables.KeyOf(k) != key) continue;
          tried.offsets[k] += shift;
          fits = tried.offsets[k] >= 0 && tried.offsets[k] + kKeyLength <= Keyword(k).size();
        }
        if (fits) better |= TakeIfBetter(tables, best, tried, texts);
      }
    }
    keys.clear();
    for (const auto& entry : tables.buckets) keys.push_back(entry.first);
    for (const std::string& key : keys) {
      for (int b = 0; b < kBucketCount; ++b) {
        if (b == tables.buckets[key]) continue;
        Tables tried = tables;
        tried.buckets[key] = b;
        better |= TakeIfBetter(tables, best, tried, texts);
      }
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
      for (std::size_t j = i + 1; j < keys.size(); ++j) {
        if (tables.buckets[keys[i]] == tables.buckets[keys[j]]) continue;
        Tables tried = tables;
        std::swap(tried.buckets[keys[i]], tried.buckets[keys[j]]);
        better |= TakeIfBetter(tables, best, tried, texts);
      }
    }
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  int restarts = 3;
  int at = 1;
  if (at + 1 < argc && std::strcmp(argv[at], "--restarts") == 0) {
    restarts = std::atoi(argv[at + 1]);
    at += 2;
  }
  if (at >= argc || (argc - at) % 2 != 0) {
    std::fprintf(stderr,
                 "usage: vantor-bucket-search [--restarts N] FILE WEIGHT [FILE WEIGHT ...]\n");
    return 2;
  }
  std::vector<Texts> files;
  Texts all;
  for (; at < argc; at += 2) {
    files.emplace_back();
    if (!ReadTexts(argv[at], files.back())) {
      std::fprintf(stderr, "vantor-bucket-search: %s cannot be read\n", argv[at]);
      return 1;
    }
    double weight = std::atof(argv[at + 1]);
    for (Text text : files.back()) {
      text.weight *= weight;
      all.push_back(text);
    }
  }

  // The tables in use: the keys' places and the groups' buckets as the
  // build chose them, searched or by default.
  Tables present;
  for (int k = 1; k <= kKeywordCount; ++k) present.offsets[k] = kFinder.keyOffsets[k];
  for (int g = 0; g < kFinder.groupCount; ++g) {
    int member = kFinder.members[kFinder.groups[g].first];
    present.buckets[present.KeyOf(member)] = kFinder.groups[g].bucket;
  }

  Tables best = present;
  double bestThrough = Descend(best, all);
  std::mt19937 random(2400);
  for (int r = 0; r < restarts; ++r) {
    Tables start = present;
    for (auto& entry : start.buckets) entry.second = static_cast<int>(random() % kBucketCount);
    double through = Descend(start, all);
    if (through < bestThrough) {
      bestThrough = through;
      best = start;
    }
  }

  for (std::size_t f = 0; f < files.size(); ++f) {
    std::printf(
        "file %zu: %.0f texts let through per million bytes with the tables in use, %.0f with the "
        "tables below\n",
        f + 1, Through(present, files[f]), Through(best, files[f]));
  }
  std::printf("inline constexpr KeyPlace kKeyPlaces[] = {\n");
  for (int k = 1; k <= kKeywordCount; ++k) {
    if (best.offsets[k] != 0)
      std::printf("    {\"%s\", %d},\n", Quoted(Keyword(k)).c_str(), best.offsets[k]);
  }
  std::printf("};\n");
  std::printf("inline constexpr KeyBucket kKeyBuckets[] = {\n");
  // A bucket a line, seven keys at most, so the table keeps to 100 columns.
  for (int b = 0; b < kBucketCount; ++b) {
    int printed = 0;
    for (const auto& [key, bucket] : best.buckets) {
      if (bucket != b) continue;
      if (printed % 7 == 0) std::printf(printed == 0 ? "   " : "\n   ");
      std::printf(" {\"%s\", %d},", Quoted(key).c_str(), b);
      ++printed;
    }
    if (printed != 0) std::printf("\n");
  }
  std::printf("};\n");
  return 0;
}
