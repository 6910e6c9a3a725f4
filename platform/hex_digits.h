// Hexadecimal digits: a byte written as two upper-case digits, and a digit read back.
// Free of every other header, so that both the OS layer and the shared code use it.
#pragma once
#include <cstdint>

namespace plat {

constexpr char kHexDigits[] = "0123456789ABCDEF";

inline char HighHexDigit(uint8_t b) { return kHexDigits[b >> 4]; }
inline char LowHexDigit(uint8_t b) { return kHexDigits[b & 15]; }

// The value of a digit; lower-case letters count only when `lowerToo`. -1 for a non-digit.
inline int HexDigitValue(char c, bool lowerToo) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (lowerToo && c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace plat
