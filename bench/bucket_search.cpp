// Searches for the bucket of each keyword group that lets the fewest
// four-byte texts of some sample texts through the scan's nibble tables,
// and prints it as the kKeyBuckets table of src/log/keyword_tables.h.
//
//   vantor-bucket-search [--restarts N] FILE WEIGHT [FILE WEIGHT ...]
//
// Each file's texts count by their share of the file, times its weight, so
// a large log does not drown a small one. The search moves one group, then
// swaps two, while that lowers the sum, from the table in use and then from
// N seeded random tables (default 3), and keeps the best. It prints, for
// each file, the texts let through per million bytes by the table in use
// and by the one found.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "log/keyword_tables.h"

namespace {

using vantor::keyword_tables::kBucketCount;
using vantor::keyword_tables::kFinder;
using vantor::keyword_tables::kHighNibbleChecked;
using vantor::keyword_tables::kKeyBuckets;
using vantor::keyword_tables::kKeyLength;

struct Text {
  unsigned char bytes[kKeyLength];
  double weight;
};

using Texts = std::vector<Text>;
using Buckets = std::vector<int>;  // by keyword group

std::vector<std::string> GroupKeys() {
  std::vector<std::string> keys;
  for (int g = 0; g < kFinder.groupCount; ++g) {
    keys.emplace_back(vantor::EventKeyword(kFinder.members[kFinder.groups[g].first]).substr(0, 4));
  }
  return keys;
}

// The weight of the texts that some bucket lets through, the tables built
// as FillBuckets builds them.
double Through(const std::vector<std::string>& keys, const Buckets& buckets, const Texts& texts) {
  unsigned char low[kKeyLength][16] = {}, high[kKeyLength][16] = {};
  for (std::size_t g = 0; g < keys.size(); ++g) {
    unsigned char bit = static_cast<unsigned char>(1u << buckets[g]);
    for (std::size_t j = 0; j < kKeyLength; ++j) {
      char c = keys[g][j];
      low[j][c & 15] |= bit;
      if (!kHighNibbleChecked[j]) continue;
      high[j][(c >> 4) & 15] |= bit;
      if (c >= 'A' && c <= 'Z') high[j][((c | 0x20) >> 4) & 15] |= bit;
    }
  }
  double through = 0;
  for (const Text& text : texts) {
    unsigned left = 0xFF;
    for (std::size_t j = 0; j < kKeyLength; ++j) {
      left &= low[j][text.bytes[j] & 15];
      if (kHighNibbleChecked[j]) left &= high[j][text.bytes[j] >> 4];
      if (text.bytes[j] >= 0x80) left = 0;  // the byte shuffle gives no bucket
    }
    if (left != 0) through += text.weight;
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
  while ((got = std::fread(block, 1, sizeof block, stream)) > 0) bytes.insert(bytes.end(), block, block + got);
  std::fclose(stream);
  std::unordered_map<std::uint32_t, double> shares;
  if (bytes.size() < kKeyLength) return true;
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

// Single moves, then swaps, while the sum falls.
double Descend(const std::vector<std::string>& keys, Buckets& buckets, const Texts& texts) {
  double best = Through(keys, buckets, texts);
  for (bool better = true; better;) {
    better = false;
    for (std::size_t g = 0; g < keys.size(); ++g) {
      int from = buckets[g];
      for (int b = 0; b < kBucketCount; ++b) {
        if (b == from) continue;
        buckets[g] = b;
        double through = Through(keys, buckets, texts);
        if (through < best) {
          best = through;
          from = b;
          better = true;
        } else {
          buckets[g] = from;
        }
      }
    }
    for (std::size_t g = 0; g < keys.size(); ++g) {
      for (std::size_t h = g + 1; h < keys.size(); ++h) {
        if (buckets[g] == buckets[h]) continue;
        std::swap(buckets[g], buckets[h]);
        double through = Through(keys, buckets, texts);
        if (through < best) {
          best = through;
          better = true;
        } else {
          std::swap(buckets[g], buckets[h]);
        }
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
    std::fprintf(stderr, "usage: vantor-bucket-search [--restarts N] FILE WEIGHT [FILE WEIGHT ...]\n");
    return 2;
  }
  std::vector<std::string> keys = GroupKeys();
  Buckets present(keys.size());
  for (std::size_t g = 0; g < keys.size(); ++g) {
    for (const auto& entry : kKeyBuckets) {
      if (entry.key == keys[g]) present[g] = entry.bucket;
    }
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

  Buckets best = present;
  double bestThrough = Descend(keys, best, all);
  std::mt19937 random(2400);
  for (int r = 0; r < restarts; ++r) {
    Buckets start(keys.size());
    for (int& bucket : start) bucket = static_cast<int>(random() % kBucketCount);
    double through = Descend(keys, start, all);
    if (through < bestThrough) {
      bestThrough = through;
      best = start;
    }
  }

  for (std::size_t f = 0; f < files.size(); ++f) {
    std::printf("file %zu: %.0f texts let through per million bytes now, %.0f with the table below\n",
                f + 1, Through(keys, present, files[f]), Through(keys, best, files[f]));
  }
  std::printf("inline constexpr KeyBucket kKeyBuckets[] = {\n");
  for (int b = 0; b < kBucketCount; ++b) {
    std::printf("   ");
    for (std::size_t g = 0; g < keys.size(); ++g) {
      if (best[g] == b) std::printf(" {\"%s\", %d},", keys[g].c_str(), b);
    }
    std::printf("\n");
  }
  std::printf("};\n");
  return 0;
}
