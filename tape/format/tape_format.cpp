#include "tape/format/tape_format.h"

#include <cstring>

namespace ox::tape {

namespace {
// Eight bytes at a time, folded at the end: extraction and testing check every byte.
uint8_t Xor(const uint8_t* bytes, uint32_t n) {
  uint64_t wide = 0;
  uint32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    memcpy(&w, bytes + i, 8);
    wide ^= w;
  }
  wide ^= wide >> 32;
  wide ^= wide >> 16;
  wide ^= wide >> 8;
  uint8_t sum = static_cast<uint8_t>(wide);
  for (; i < n; ++i) sum ^= bytes[i];
  return sum;
}
}  // namespace

bool TapeSumIsZero(const uint8_t* bytes, uint32_t n) { return Xor(bytes, n) == 0; }

void PutTapeSum(uint8_t* bytes, uint32_t n) { bytes[n] = Xor(bytes, n); }

}  // namespace ox::tape
