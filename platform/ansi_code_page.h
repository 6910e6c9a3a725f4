// The system's ANSI code page, in which Windows hosts call the ANSI exports. POSIX has
// none: there the ANSI exports carry bytes as they are.
#pragma once
#include <cstddef>

#ifdef _WIN32
namespace plat {

// Like MultiByteToWideChar and WideCharToMultiByte on the ANSI code page (a character
// the code page lacks becomes its nearest one or "?", as the system's own conversion
// for an ANSI caller gives it). `n` counts the input, embedded NULs included; the
// result is not terminated. The units or bytes written, or needed when `out` is null;
// 0 for an empty input or a failure.
size_t AnsiToUtf16(const char* in, size_t n, char16_t* out, size_t capacity);
size_t Utf16ToAnsi(const char16_t* in, size_t n, char* out, size_t capacity);

}  // namespace plat
#endif
