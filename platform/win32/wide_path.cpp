#include "platform/win32/wide_path.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace plat::win32 {

namespace {

bool HasDevicePrefix(const wchar_t* p) {
  return p[0] == L'\\' && p[1] == L'\\' && (p[2] == L'?' || p[2] == L'.') && p[3] == L'\\';
}

// Relative to the current folder: neither rooted ("\x", "\\\\server") nor on a drive ("C:").
bool IsRelative(const wchar_t* p) {
  return p[0] != L'\\' && p[0] != L'/' && !(p[0] && p[1] == L':');
}

wchar_t g_longCurrent[kWidePathUnits];
wchar_t g_systemCurrent[kWidePathUnits];  // the system's current folder when the long one was kept

}  // namespace

void KeepLongCurrentFolder(const wchar_t* full) {
  g_longCurrent[0] = 0;
  if (!full || wcslen(full) >= kWidePathUnits) return;
  DWORD n = GetCurrentDirectoryW(kWidePathUnits, g_systemCurrent);
  if (n == 0 || n >= kWidePathUnits) return;
  wcscpy(g_longCurrent, full);
}

const wchar_t* LongCurrentFolder() {
  if (!g_longCurrent[0]) return nullptr;
  // The host (or anyone) moved the system's current folder since: the kept one is stale.
  wchar_t now[kWidePathUnits];
  DWORD n = GetCurrentDirectoryW(kWidePathUnits, now);
  if (n == 0 || n >= kWidePathUnits || wcscmp(now, g_systemCurrent) != 0) {
    g_longCurrent[0] = 0;
    return nullptr;
  }
  return g_longCurrent;
}

bool SetSystemCurrentFolder(const wchar_t* path) {
  const char* shortOnly = getenv("OXWEN_SHORT_CURRENT_FOLDER");
  if (shortOnly && *shortOnly && wcslen(path) >= kLongPathFrom) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  return SetCurrentDirectoryW(path) != 0;
}

bool ToLongPathForm(wchar_t* path, size_t capacity) {
  const size_t n = wcslen(path);
  if (n < kLongPathFrom || HasDevicePrefix(path)) return true;
  const bool share = path[0] == L'\\' && path[1] == L'\\';
  const wchar_t* prefix = share ? L"\\\\?\\UNC\\" : L"\\\\?\\";
  const size_t skip = share ? 2 : 0;  // the share keeps its name, not its two backslashes
  const size_t p = wcslen(prefix);
  if (n - skip + p + 1 > capacity) return false;
  memmove(path + p, path + skip, (n - skip + 1) * sizeof(wchar_t));
  memcpy(path, prefix, p * sizeof(wchar_t));
  return true;
}

bool Utf8ToWide(const char* text, wchar_t* out, size_t capacity) {
  if (capacity == 0) return false;
  if (!*text) {
    out[0] = 0;
    return true;
  }
  int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, out, static_cast<int>(capacity));
  if (n == 0) out[0] = 0;
  return n != 0;
}

size_t WideToUtf8(const wchar_t* text, char* out, size_t size) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) {
    if (size) out[0] = 0;
    return 0;
  }
  const size_t length = static_cast<size_t>(n) - 1;
  if (size == 0) return length;
  if (length < size) {
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out, static_cast<int>(size), nullptr, nullptr);
    return length;
  }
  // Too long: the characters that fit, whole. A unit gives at most three bytes.
  size_t units = 0;
  size_t bytes = 0;
  while (text[units]) {
    const bool pair = text[units] >= 0xD800 && text[units] <= 0xDBFF && text[units + 1] >= 0xDC00 &&
                      text[units + 1] <= 0xDFFF;
    const int take = pair ? 2 : 1;
    char scratch[8];
    int b = WideCharToMultiByte(CP_UTF8, 0, text + units, take, scratch, sizeof scratch, nullptr, nullptr);
    if (b <= 0 || bytes + static_cast<size_t>(b) + 1 > size) break;
    memcpy(out + bytes, scratch, static_cast<size_t>(b));
    bytes += static_cast<size_t>(b);
    units += static_cast<size_t>(take);
  }
  out[bytes] = 0;
  return length;
}

WidePath::WidePath(const char* utf8) {
  path_[0] = 0;
  if (!utf8) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return;
  }
  wchar_t given[kWidePathUnits];
  if (!Utf8ToWide(utf8, given, kWidePathUnits)) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return;
  }
  // An empty path is left for the call to refuse; a prefixed one is taken as it is.
  if (!given[0] || HasDevicePrefix(given)) {
    memcpy(path_, given, (wcslen(given) + 1) * sizeof(wchar_t));
    ok_ = true;
    return;
  }
  // Against the kept long current folder, a relative path is made full the same way.
  const wchar_t* current = IsRelative(given) ? LongCurrentFolder() : nullptr;
  if (current) {
    wchar_t joined[kWidePathUnits];
    size_t c = wcslen(current), g = wcslen(given);
    if (c + 1 + g + 1 > kWidePathUnits) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return;
    }
    wcscpy(joined, current);
    if (c && joined[c - 1] != L'\\') joined[c++] = L'\\';
    wcscpy(joined + c, given);
    wcscpy(given, joined);
  }
  DWORD n = GetFullPathNameW(given, kWidePathUnits, path_, nullptr);
  if (n == 0 || n >= kWidePathUnits || !ToLongPathForm(path_, kWidePathUnits)) {
    if (n != 0) SetLastError(ERROR_FILENAME_EXCED_RANGE);
    path_[0] = 0;
    return;
  }
  ok_ = true;
}

}  // namespace plat::win32
