#include "platform/profile.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <new>

#include "platform/profile_text.h"
#include "platform/win32/wide_path.h"

namespace plat {

namespace {

// Sections and keys are short ASCII names.
class WideName {
 public:
  explicit WideName(const char* name) { ok_ = win32::Utf8ToWide(name, name_, sizeof name_ / sizeof name_[0]); }
  bool ok() const { return ok_; }
  const wchar_t* get() const { return name_; }

 private:
  wchar_t name_[64];
  bool ok_;
};

// The system's profile functions take no longer path, not even in the long-path form:
// such a file is read and written as they would, by this layer's own text format.
bool SystemTakes(const win32::WidePath& file) { return wcslen(file.get()) < MAX_PATH; }

// Between UTF-8 and the ANSI code page in which the system writes profile files.
bool Convert(UINT from, UINT to, const char* text, char* out, int size) {
  int units = MultiByteToWideChar(from, 0, text, -1, nullptr, 0);
  wchar_t* wide = units > 0 ? new (std::nothrow) wchar_t[units] : nullptr;
  if (!wide) return false;
  MultiByteToWideChar(from, 0, text, -1, wide, units);
  int n = WideCharToMultiByte(to, 0, wide, -1, out, size, nullptr, nullptr);
  delete[] wide;
  return n > 0;
}

}  // namespace

int32_t ProfileReadInt(const char* section, const char* key, int32_t defaultValue, const char* path) {
  WideName s(section), k(key);
  win32::WidePath file(path);
  if (!s.ok() || !k.ok() || !file.ok()) return defaultValue;
  if (!SystemTakes(file)) return text_profile::ProfileReadInt(section, key, defaultValue, path);
  return static_cast<int32_t>(GetPrivateProfileIntW(s.get(), k.get(), defaultValue, file.get()));
}

uint32_t ProfileReadString(const char* section, const char* key, const char* defaultValue, char* buffer,
                           uint32_t size, const char* path) {
  if (size == 0) return 0;
  buffer[0] = 0;
  WideName s(section), k(key);
  win32::WidePath file(path);
  // The value arrives in the file's own code page and leaves here in UTF-8; the default
  // is one of the programs' own short texts.
  wchar_t fallback[256];
  if (!s.ok() || !k.ok() || !file.ok() || !win32::Utf8ToWide(defaultValue ? defaultValue : "", fallback, 256))
    return 0;
  if (!SystemTakes(file)) {
    // The text format gives the file's bytes: the value, or the default, in the ANSI code page.
    char ansiDefault[768];
    char* ansi = new (std::nothrow) char[size];
    wchar_t* wide = new (std::nothrow) wchar_t[size];
    uint32_t n = 0;
    if (ansi && wide && Convert(CP_UTF8, CP_ACP, defaultValue ? defaultValue : "", ansiDefault, sizeof ansiDefault)) {
      text_profile::ProfileReadString(section, key, ansiDefault, ansi, size, path);
      if (MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide, static_cast<int>(size)) > 0) {
        size_t length = win32::WideToUtf8(wide, buffer, size);
        n = static_cast<uint32_t>(length < size ? length : strlen(buffer));
      }
    }
    delete[] ansi;
    delete[] wide;
    return n;
  }
  wchar_t* wide = new (std::nothrow) wchar_t[size];
  if (!wide) return 0;
  GetPrivateProfileStringW(s.get(), k.get(), fallback, wide, size, file.get());
  size_t n = win32::WideToUtf8(wide, buffer, size);
  delete[] wide;
  return static_cast<uint32_t>(n < size ? n : strlen(buffer));
}

bool ProfileWriteString(const char* section, const char* key, const char* value, const char* path) {
  WideName s(section), k(key);
  win32::WidePath file(path);
  if (!s.ok() || !k.ok() || !file.ok()) return false;
  if (!SystemTakes(file)) {
    if (!value) return text_profile::ProfileWriteString(section, key, nullptr, path);
    char ansi[2048];
    return Convert(CP_UTF8, CP_ACP, value, ansi, sizeof ansi) &&
           text_profile::ProfileWriteString(section, key, ansi, path);
  }
  if (!value) return WritePrivateProfileStringW(s.get(), k.get(), nullptr, file.get()) != FALSE;
  wchar_t wide[1024];
  return win32::Utf8ToWide(value, wide, 1024) &&
         WritePrivateProfileStringW(s.get(), k.get(), wide, file.get()) != FALSE;
}

bool ProfileReadStruct(const char* section, const char* key, void* data, uint32_t size, const char* path) {
  WideName s(section), k(key);
  win32::WidePath file(path);
  if (!s.ok() || !k.ok() || !file.ok()) return false;
  if (!SystemTakes(file)) return text_profile::ProfileReadStruct(section, key, data, size, path);
  return GetPrivateProfileStructW(s.get(), k.get(), data, size, file.get()) != FALSE;
}

bool ProfileWriteStruct(const char* section, const char* key, const void* data, uint32_t size,
                        const char* path) {
  WideName s(section), k(key);
  win32::WidePath file(path);
  if (!s.ok() || !k.ok() || !file.ok()) return false;
  if (!SystemTakes(file)) return text_profile::ProfileWriteStruct(section, key, data, size, path);
  // The Windows prototype takes a non-const pointer but only reads the bytes.
  return WritePrivateProfileStructW(s.get(), k.get(), const_cast<void*>(data), size, file.get()) != FALSE;
}

}  // namespace plat
