/*
 * Builds FromHost copies of host text. The length of a text or name list is measured in code
 * units, the copy is converted to the form its Kind asks for, and Finish keeps it, records failure
 * and rewrites separators. Both lengths count the closing NUL, so every copy stays terminated.
 */
#include "common/host/host_text.h"

#include <cstring>
#include <utility>

#include "common/host/host_boundary.h"
#include "common/text/text_forms.h"

namespace ox {

namespace {

// Units of a list of NUL-terminated names ended by an empty one, its last NUL included.
template <class Char>
size_t ListLength(const Char* list) {
  // Example: "a\0bc\0\0" stops on the NUL at index 5 and gives 6.
  const Char* p = list;
  while (*p) {
    while (*p) ++p;
    ++p;
  }
  return static_cast<size_t>(p - list) + 1;
}

template <class Char>
size_t TextLength(const Char* text) {
  size_t n = 0;
  while (text[n]) ++n;
  return n + 1;
}

template <class Char>
size_t Length(const Char* text, FromHost::Form form) {
  return form == FromHost::kList ? ListLength(text) : TextLength(text);
}

}  // namespace

FromHost::FromHost(const char* text, Form form, Kind kind) {
  static const char kEmptyList[2] = {0, 0};
  // A missing list becomes an empty one that callers can walk. A missing text leaves the copy null
  // and does not count as a failure.
  if (!text && form == kList) text = kEmptyList;
  if (!text) return;
  size_t n = Length(text, form), bytes = 0;
  // Paths go from ANSI to UTF-8; names are copied byte for byte, since the plugins keep them as
  // ANSI.
  if (kind != kNames) {
    HeapBlock<char> path = AnsiToUtf8(text, n, &bytes);
    Finish(std::move(path), bytes, kind);
    return;
  }
  HeapBlock<char> copy(static_cast<char*>(Allocate(n)));
  if (copy) memcpy(copy.get(), text, n);
  Finish(std::move(copy), n, kind);
}

FromHost::FromHost(const char16_t* text, Form form, Kind kind) {
  static const char16_t kEmptyList[2] = {0, 0};
  if (!text && form == kList) text = kEmptyList;
  if (!text) return;
  size_t n = Length(text, form), bytes = 0;
  // From wide text, names become ANSI and paths UTF-8; bytes receives the converted length.
  HeapBlock<char> copy = kind == kNames ? WideToAnsi(text, n, &bytes) : WideToUtf8(text, n, &bytes);
  Finish(std::move(copy), bytes, kind);
}

void FromHost::Finish(HeapBlock<char> copy, size_t bytes, Kind kind) {
  copy_ = std::move(copy);
  failed_ = !copy_;
  // bytes spans a whole list, so every name's slashes are rewritten. kPathAsGiven text is left as
  // converted.
  if (copy_ && kind != kPathAsGiven) host::FromHostSeparators(copy_.get(), bytes);
}

}  // namespace ox
