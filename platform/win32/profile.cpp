#include "platform/profile.h"

#include <windows.h>

#include <cstring>
#include <new>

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

}  // namespace

int32_t ProfileReadInt(const char* section, const char* key, int32_t defaultValue, const char* path) {
  WideName s(section), k(key);
  win32::WidePath file(path);
  if (!s.ok() || !k.ok() || !file.ok()) return defaultValue;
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
  if (!value) return WritePrivateProfileStringW(s.get(), k.get(), nullptr, file.get()) != FALSE;
  wchar_t wide[1024];
  return win32::Utf8ToWide(value, wide, 1024) &&
         WritePrivateProfileStringW(s.get(), k.get(), wide, file.get()) != FALSE;
}

bool ProfileReadStruct(const char* section, const char* key, void* data, uint32_t size, const char* path) {
  WideName s(section), k(key);
  win32::WidePath file(path);
  return s.ok() && k.ok() && file.ok() && GetPrivateProfileStructW(s.get(), k.get(), data, size, file.get()) != FALSE;
}

bool ProfileWriteStruct(const char* section, const char* key, const void* data, uint32_t size,
                        const char* path) {
  WideName s(section), k(key);
  win32::WidePath file(path);
  // The Windows prototype takes a non-const pointer but only reads the bytes.
  return s.ok() && k.ok() && file.ok() &&
         WritePrivateProfileStructW(s.get(), k.get(), const_cast<void*>(data), size, file.get()) != FALSE;
}

}  // namespace plat
