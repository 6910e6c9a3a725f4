/*
 * Converts between UTF-8 and UTF-16 one code point at a time. A decoder for each side yields a
 * code point or U+FFFD. The converters encode each code point into the other form, writing only
 * while a whole character and a terminator still fit, and count the full length either way.
 * Measuring calls pass no buffer; the heap helpers measure once, allocate that length plus one and
 * convert again. The prefix helpers find cut points that do not split a character.
 */
#include "common/text/utf.h"

#include <cstring>

namespace ox {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The character at in[*i], moving *i past it.
char32_t NextFromUtf16(const char16_t* in, size_t units, size_t* i) {
  char32_t u = in[(*i)++];
  if (IsLowSurrogate(u)) return kReplacement;
  if (!IsHighSurrogate(u)) return u;
  if (*i == units || !IsLowSurrogate(in[*i])) return kReplacement;
  // E.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  return 0x10000 + ((u - 0xD800) << 10) + (in[(*i)++] - 0xDC00);
}

// The character at in[*i], moving *i past it; a malformed sequence gives U+FFFD for its
// first byte only, so that the bytes after it are read again as characters of their own.
char32_t NextFromUtf8(const char* text, size_t bytes, size_t* i) {
  const auto* in = reinterpret_cast<const uint8_t*>(text);
  const uint8_t b = in[(*i)++];
  if (b < 0x80) return b;
  size_t more;
  char32_t c, least;
  // C0 and C1 are left out because they can only start overlong two-byte forms; lead bytes from F5
  // up would exceed U+10FFFF.
  if (b >= 0xC2 && b <= 0xDF) {
    more = 1, c = b & 0x1F, least = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    more = 2, c = b & 0x0F, least = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    more = 3, c = b & 0x07, least = 0x10000;
  } else {
    return kReplacement;
  }
  // A sequence cut short by the end of the input is replaced without reading past that end.
  if (bytes - *i < more) return kReplacement;
  for (size_t k = 0; k < more; ++k) {
    if ((in[*i + k] & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (in[*i + k] & 0x3F);
  }
  // Rejects overlong forms, values past U+10FFFF and encoded surrogates; e.g. E0 80 80 decodes to
  // 0, below the 0x800 minimum for three bytes.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
  *i += more;
  return c;
}

size_t Utf8Bytes(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

void PutUtf8(char32_t c, char* out) {
  auto* o = reinterpret_cast<uint8_t*>(out);
  switch (Utf8Bytes(c)) {
    case 1: o[0] = static_cast<uint8_t>(c); break;
    case 2:
      o[0] = static_cast<uint8_t>(0xC0 | (c >> 6));
      o[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
      break;
    case 3:
      o[0] = static_cast<uint8_t>(0xE0 | (c >> 12));
      o[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
      o[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
      break;
    default:
      o[0] = static_cast<uint8_t>(0xF0 | (c >> 18));
      o[1] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
      o[2] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
      o[3] = static_cast<uint8_t>(0x80 | (c & 0x3F));
      break;
  }
}

}  // namespace

size_t WideLength(const char16_t* text) {
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

size_t Utf16ToUtf8(const char16_t* in, size_t units, char* out, size_t capacity) {
  size_t length = 0, written = 0;
  bool full = false;
  for (size_t i = 0; i < units;) {
    const char32_t c = NextFromUtf16(in, units, &i);
    const size_t n = Utf8Bytes(c);
    // Once one character does not fit, full stays set, so no shorter character is written after
    // the gap; the strict < keeps a slot for the terminator.
    if (out && !full && written + n < capacity) {
      PutUtf8(c, out + written);
      written += n;
    } else {
      full = true;
    }
    length += n;
  }
  if (out && capacity) out[written] = 0;
  return length;
}

size_t Utf8ToUtf16(const char* in, size_t bytes, char16_t* out, size_t capacity) {
  size_t length = 0, written = 0;
  bool full = false;
  for (size_t i = 0; i < bytes;) {
    const char32_t c = NextFromUtf8(in, bytes, &i);
    const size_t n = c >= 0x10000 ? 2 : 1;
    if (out && !full && written + n < capacity) {
      if (n == 2) {
        out[written++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        out[written++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        out[written++] = static_cast<char16_t>(c);
      }
    } else {
      full = true;
    }
    length += n;
  }
  if (out && capacity) out[written] = 0;
  return length;
}

bool PathFits(const char* utf8) { return Utf16Units(utf8, strlen(utf8)) <= kMaxPathChars; }

size_t Utf8Prefix(const char* utf8, size_t bytes, size_t limit) {
  if (bytes <= limit) return bytes;
  size_t n = limit;
  // Back over the continuation bytes of a character cut at the limit.
  while (n > 0 && (static_cast<uint8_t>(utf8[n]) & 0xC0) == 0x80) --n;
  return n;
}

size_t Utf8PrefixOfUnits(const char* utf8, size_t bytes, size_t units) {
  size_t i = 0, taken = 0;
  while (i < bytes) {
    size_t next = i;
    // Decodes from a copy of the position, so a character that does not fit the unit limit is not
    // consumed.
    const size_t n = NextFromUtf8(utf8, bytes, &next) >= 0x10000 ? 2 : 1;
    if (taken + n > units) break;
    taken += n;
    i = next;
  }
  return i;
}

HeapBlock<char> Utf8FromWide(const char16_t* text, size_t units) {
  size_t n = Utf16ToUtf8(text, units, nullptr, 0);
  HeapBlock<char> out(static_cast<char*>(Allocate(n + 1)));
  if (out) Utf16ToUtf8(text, units, out.get(), n + 1);
  return out;
}

HeapBlock<char16_t> WideFromUtf8(const char* text, size_t bytes) {
  size_t n = Utf8ToUtf16(text, bytes, nullptr, 0);
  HeapBlock<char16_t> out(static_cast<char16_t*>(Allocate((n + 1) * sizeof(char16_t))));
  if (out) Utf8ToUtf16(text, bytes, out.get(), n + 1);
  return out;
}

}  // namespace ox
