#include "platform/module.h"

#include <windows.h>

#include <cstring>

#include "platform/win32/wide_path.h"

namespace plat {

uint32_t GetModulePath(ModuleHandle module, char* buffer, uint32_t size) {
  if (size == 0) return 0;
  wchar_t wide[win32::kWidePathUnits];
  DWORD n = GetModuleFileNameW(static_cast<HMODULE>(module), wide, win32::kWidePathUnits);
  if (n == 0) {
    buffer[0] = 0;
    return 0;
  }
  // A name the wide buffer cut is as one that does not fit the caller's.
  size_t length = n >= win32::kWidePathUnits ? size : win32::WideToUtf8(wide, buffer, size);
  if (length >= size) {
    win32::WideToUtf8(wide, buffer, size);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  return static_cast<uint32_t>(length);
}

void* LoadModule(const char* path) {
  win32::WidePath wide(path);
  return wide.ok() ? reinterpret_cast<void*>(LoadLibraryW(wide.get())) : nullptr;
}

void* LoadModuleByName(const char* fileName) {
  // A bare name keeps the system's search for libraries: it is not made full.
  wchar_t wide[MAX_PATH];
  if (!win32::Utf8ToWide(fileName, wide, MAX_PATH)) return nullptr;
  return reinterpret_cast<void*>(LoadLibraryW(wide));
}

void* GetExport(void* library, const char* name) {
  return library ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name)) : nullptr;
}

void UnloadModule(void* library) {
  if (library) ::FreeLibrary(static_cast<HMODULE>(library));
}

}  // namespace plat
