// Text in the two encodings the plugins meet: UTF-16 in 2-byte units, which hosts pass
// to the wide exports on every system, and UTF-8, the form of every path inside. A
// surrogate pair is one character; what is no character (a lone surrogate, a malformed
// or overlong byte sequence) becomes U+FFFD, which names no file.
#pragma once
#include <cstddef>
#include <cstdint>

#include "common/base/alloc.h"

namespace ox {

// The longest path, in UTF-16 units, that the plugins take anywhere: the hosts' wide
// records and buffers hold 1024 units with the terminator.
constexpr uint32_t kMaxPathChars = 1023;
// Bytes that hold any such path in UTF-8 with its terminator (a unit is at most 3 bytes).
constexpr uint32_t kMaxPathBytes = 3 * kMaxPathChars + 1;

size_t WideLength(const char16_t* text);

// Both conversions write what fits of the result into `out` (never part of a character,
// always terminated when `capacity` is not 0) and return the length of the whole result
// without its terminator: it fitted when that is below `capacity`. `out` may be null
// to measure. Embedded NULs are converted like any character, so a list of names
// converts in one call.
size_t Utf16ToUtf8(const char16_t* in, size_t units, char* out, size_t capacity);
size_t Utf8ToUtf16(const char* in, size_t bytes, char16_t* out, size_t capacity);

// The UTF-16 units of UTF-8 text: the measure of every path limit.
inline size_t Utf16Units(const char* utf8, size_t bytes) { return Utf8ToUtf16(utf8, bytes, nullptr, 0); }
// Whether a UTF-8 path is within kMaxPathChars.
bool PathFits(const char* utf8);

// The longest start of UTF-8 text, at most `limit` bytes, that ends between characters.
size_t Utf8Prefix(const char* utf8, size_t bytes, size_t limit);
// The bytes of the longest start of UTF-8 text that takes at most `units` UTF-16 units.
size_t Utf8PrefixOfUnits(const char* utf8, size_t bytes, size_t units);

// Heap copies, terminated; empty blocks when memory fails.
HeapBlock<char> Utf8FromWide(const char16_t* text, size_t units);
HeapBlock<char16_t> WideFromUtf8(const char* text, size_t bytes);

}  // namespace ox
