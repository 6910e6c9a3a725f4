/*
 * Converts text between the ANSI, UTF-8 and UTF-16 forms. On Windows, ANSI text passes through
 * UTF-16 using the platform's code page. Elsewhere ANSI is the bytes themselves, so ANSI to UTF-8
 * is a plain copy and ANSI to wide is a UTF-8 decode. The fitting variants drop whole characters
 * until the result fits the caller's buffer.
 */
#include "common/text/text_forms.h"

#include <cstring>

#include "common/text/utf.h"
#include "platform/ansi_code_page.h"

namespace ox {

namespace {

#ifndef _WIN32
HeapBlock<char> Copy(const char* text, size_t n, size_t* length) {
  HeapBlock<char> out(static_cast<char*>(Allocate(n + 1)));
  if (!out) return out;
  memcpy(out.get(), text, n);
  out.get()[n] = 0;
  *length = n;
  return out;
}
#endif

#ifdef _WIN32
// The ANSI form of `n` units, or of as many of them as give fewer than `capacity` bytes.
HeapBlock<char> WideToAnsiFitting(const char16_t* wide, size_t n, size_t capacity, size_t* length) {
  size_t bytes = plat::Utf16ToAnsi(wide, n, nullptr, 0);
  // Drops one character at a time from the end and measures again until the bytes leave room for a
  // terminator; e.g. capacity 20 with 22 bytes needed trims until at most 19 remain.
  while (n > 0 && bytes >= capacity) {
    // Two units go when the last one is the low half of a surrogate pair, so a pair is never
    // split.
    n -= (n >= 2 && wide[n - 1] >= 0xDC00 && wide[n - 1] <= 0xDFFF) ? 2 : 1;
    bytes = plat::Utf16ToAnsi(wide, n, nullptr, 0);
  }
  HeapBlock<char> out(static_cast<char*>(Allocate(bytes + 1)));
  if (!out) return out;
  plat::Utf16ToAnsi(wide, n, out.get(), bytes);
  out.get()[bytes] = 0;
  *length = bytes;
  return out;
}
#endif

}  // namespace

HeapBlock<char> AnsiToUtf8(const char* ansi, size_t n, size_t* length) {
#ifdef _WIN32
  size_t units = plat::AnsiToUtf16(ansi, n, nullptr, 0);
  HeapBlock<char16_t> wide(static_cast<char16_t*>(Allocate((units + 1) * sizeof(char16_t))));
  if (!wide) return HeapBlock<char>();
  plat::AnsiToUtf16(ansi, n, wide.get(), units);
  return WideToUtf8(wide.get(), units, length);
#else
  return Copy(ansi, n, length);
#endif
}

HeapBlock<char> WideToUtf8(const char16_t* wide, size_t n, size_t* length) {
  size_t bytes = Utf16ToUtf8(wide, n, nullptr, 0);
  HeapBlock<char> out(static_cast<char*>(Allocate(bytes + 1)));
  if (!out) return out;
  Utf16ToUtf8(wide, n, out.get(), bytes + 1);
  *length = bytes;
  return out;
}

HeapBlock<char> WideToAnsi(const char16_t* wide, size_t n, size_t* length) {
#ifdef _WIN32
  // The largest size_t as capacity never stops the trimming loop, so the whole text converts.
  return WideToAnsiFitting(wide, n, static_cast<size_t>(-1), length);
#else
  return WideToUtf8(wide, n, length);
#endif
}

bool AnsiToWide(const char* ansi, char16_t* out, size_t capacity) {
  if (capacity == 0) return true;
#ifdef _WIN32
  const size_t n = strlen(ansi);
  size_t units = plat::AnsiToUtf16(ansi, n, nullptr, 0);
  HeapBlock<char16_t> wide(static_cast<char16_t*>(Allocate((units + 1) * sizeof(char16_t))));
  if (!wide) {
    out[0] = 0;
    return false;
  }
  plat::AnsiToUtf16(ansi, n, wide.get(), units);
  // Cut between characters: a pair stays whole or goes.
  size_t keep = units < capacity ? units : capacity - 1;
  if (keep > 0 && keep < units && wide.get()[keep - 1] >= 0xD800 && wide.get()[keep - 1] <= 0xDBFF) --keep;
  memcpy(out, wide.get(), keep * sizeof(char16_t));
  out[keep] = 0;
#else
  Utf8ToUtf16(ansi, strlen(ansi), out, capacity);
#endif
  return true;
}

void Utf8ToWide(const char* utf8, char16_t* out, size_t capacity) { Utf8ToUtf16(utf8, strlen(utf8), out, capacity); }

bool Utf8ToAnsi(const char* utf8, char* out, size_t capacity) {
  if (capacity == 0) return true;
#ifdef _WIN32
  HeapBlock<char16_t> wide = WideFromUtf8(utf8, strlen(utf8));
  size_t length = 0;
  HeapBlock<char> ansi;
  if (wide) ansi = WideToAnsiFitting(wide.get(), WideLength(wide.get()), capacity, &length);
  if (!ansi) {
    out[0] = 0;
    return false;
  }
  memcpy(out, ansi.get(), length + 1);
#else
  // The bytes pass unchanged, cut back to a character boundary within capacity - 1 bytes.
  size_t n = Utf8Prefix(utf8, strlen(utf8), capacity - 1);
  memcpy(out, utf8, n);
  out[n] = 0;
#endif
  return true;
}

Status ImageName::Take(const char* component, size_t length) {
#ifdef _WIN32
  HeapBlock<char16_t> wide = WideFromUtf8(component, length);
  if (!wide) return OutOfMemory();
  copy_ = WideToAnsi(wide.get(), WideLength(wide.get()), &length_);
  if (!copy_) return OutOfMemory();
  text_ = copy_.get();
#else
  // Points into the caller's component, so text() stays valid only as long as that text does.
  text_ = component;
  length_ = length;
#endif
  return Success();
}

}  // namespace ox
