/*
 * Converts between the system ANSI code page and UTF-16 by the length given, so no terminating
 * zero is added; a null output asks only for the length needed, and empty or failed input gives
 * zero.
 */
#include "platform/ansi_code_page.h"

#include <windows.h>

namespace plat {

size_t AnsiToUtf16(const char* in, size_t n, char16_t* out, size_t capacity) {
  if (n == 0) return 0;
  int r = MultiByteToWideChar(CP_ACP, 0, in, static_cast<int>(n), reinterpret_cast<wchar_t*>(out),
                              out ? static_cast<int>(capacity) : 0);
  return r > 0 ? static_cast<size_t>(r) : 0;
}

size_t Utf16ToAnsi(const char16_t* in, size_t n, char* out, size_t capacity) {
  if (n == 0) return 0;
  int r = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(in), static_cast<int>(n), out,
                              out ? static_cast<int>(capacity) : 0, nullptr, nullptr);
  return r > 0 ? static_cast<size_t>(r) : 0;
}

}  // namespace plat
