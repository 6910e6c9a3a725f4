#include "common/listing/sorted_name_count.h"

#include <cstring>

namespace ox {

uint32_t NameHash(uint8_t kind, const char* name, uint32_t length) {
  uint64_t h = 0x9E3779B97F4A7C15ULL ^ (static_cast<uint64_t>(length) << 1 | kind);
  uint32_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t w;
    memcpy(&w, name + i, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
    h ^= h >> 32;
  }
  uint64_t w = 0;
  memcpy(&w, name + i, length - i);
  h = (h ^ w) * 0xC4CEB9FE1A85EC53ULL;
  h ^= h >> 29;
  return static_cast<uint32_t>(h ^ (h >> 32));
}

namespace {
constexpr uint32_t kDigitBits = 11;
constexpr uint32_t kBuckets = 1u << kDigitBits;
constexpr uint32_t kPasses = 3;  // 33 bits cover the hash
}  // namespace

NameKey* SortNameKeys(NameKey* keys, NameKey* spare, uint32_t n) {
  // All three digits counted in one read; least significant digit first keeps equal
  // hashes in their order.
  uint32_t counts[kPasses][kBuckets] = {};
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t h = keys[i].hash;
    for (uint32_t p = 0; p < kPasses; ++p) ++counts[p][(h >> (p * kDigitBits)) & (kBuckets - 1)];
  }
  for (uint32_t p = 0; p < kPasses; ++p) {
    const uint32_t shift = p * kDigitBits;
    // A digit that all keys share moves nothing: one name for all costs no pass at all.
    if (n == 0 || counts[p][(keys[0].hash >> shift) & (kBuckets - 1)] == n) continue;
    uint32_t at = 0;
    for (uint32_t b = 0; b < kBuckets; ++b) {
      const uint32_t c = counts[p][b];
      counts[p][b] = at;
      at += c;
    }
    for (uint32_t i = 0; i < n; ++i) spare[counts[p][(keys[i].hash >> shift) & (kBuckets - 1)]++] = keys[i];
    NameKey* sorted = spare;
    spare = keys;
    keys = sorted;
  }
  return keys;
}

}  // namespace ox
