// The forms text takes between a host and the plugins. A path (a file or folder outside
// an image) is UTF-8 inside the plugins. A name inside an image, and every name the ANSI
// exports exchange, is ANSI text: the ANSI code page on Windows; on POSIX the bytes as
// they are, which hosts there fill with UTF-8. The wide exports speak UTF-16 everywhere.
#pragma once
#include <cstddef>

#include "common/base/alloc.h"
#include "common/base/status.h"

namespace ox {

// `n` units or bytes of text (embedded NULs included, so that a list converts whole) in
// another form: a heap copy with a terminator after its `*length` bytes, or an empty
// block when memory fails.
HeapBlock<char> AnsiToUtf8(const char* ansi, size_t n, size_t* length);
HeapBlock<char> WideToUtf8(const char16_t* wide, size_t n, size_t* length);
HeapBlock<char> WideToAnsi(const char16_t* wide, size_t n, size_t* length);

// Terminated text in a buffer of `capacity` units or bytes, cut between characters when
// it does not fit whole: the listed names and the archive's path of the host's records.
// False, with the buffer emptied, when memory fails (only the conversions through the
// Windows code page take any).
bool AnsiToWide(const char* ansi, char16_t* out, size_t capacity);
void Utf8ToWide(const char* utf8, char16_t* out, size_t capacity);
bool Utf8ToAnsi(const char* utf8, char* out, size_t capacity);

// A component of a path (a PC file or folder being added) as an image names it: what
// the ANSI exports pass for it on this system.
class ImageName {
 public:
  Status Take(const char* component, size_t length);
  const char* text() const { return text_; }
  size_t length() const { return length_; }

 private:
  HeapBlock<char> copy_;
  const char* text_ = "";
  size_t length_ = 0;
};

}  // namespace ox
