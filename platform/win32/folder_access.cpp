#include "platform/folder_access.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/win32/wide_path.h"

namespace plat {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsFolder(const wchar_t* path) {
  DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool FolderWritable(const char* folder) {
  if (seam::FoldersReadOnly() || !folder || !*folder) return false;
  win32::WidePath full(folder);
  if (!full.ok()) return false;
  size_t n = wcslen(full.get());
  static unsigned counter = 0;
  // A name no other program uses; another probe of this process never has it at the same time.
  for (int attempt = 0; attempt < 8; ++attempt) {
    wchar_t name[64];
    swprintf(name, 64, L"%ls~oxwen-%lx-%x.tmp", IsSeparator(full.get()[n - 1]) ? L"" : L"\\",
             GetCurrentProcessId(), ++counter);
    wchar_t probe[win32::kWidePathUnits];
    if (n + wcslen(name) + 1 > win32::kWidePathUnits) return false;
    wcscpy(probe, full.get());
    wcscat(probe, name);
    // A folder path just short of the long form takes it with the probe's name.
    if (!win32::ToLongPathForm(probe, win32::kWidePathUnits)) return false;
    // Deleted when closed, and by the system if the process ends first: nothing stays behind.
    HANDLE file = CreateFileW(probe, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return true;
    }
    DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

bool MakeFoldersFor(const char* filePath) {
  if (!filePath) return false;
  size_t n = strlen(filePath);
  while (n > 0 && filePath[n - 1] != '\\' && filePath[n - 1] != '/') --n;
  if (n == 0) return true;
  win32::WidePath full(filePath);
  if (!full.ok()) return false;
  // The full form of the file's path; its folder ends at the last separator.
  wchar_t path[win32::kWidePathUnits];
  wcscpy(path, full.get());
  size_t end = wcslen(path);
  while (end > 0 && !IsSeparator(path[end - 1])) --end;
  if (end == 0) return true;
  path[end - 1] = 0;
  // Folders are made from the first one after the root (drive, share or long-path prefix),
  // which already exists or cannot be made; those that exist fail here and are passed over.
  size_t start = 0;
  if (wcsncmp(path, L"\\\\?\\UNC\\", 8) == 0) start = 8;
  else if (wcsncmp(path, L"\\\\?\\", 4) == 0) start = 4;
  else if (path[0] == L'\\' && path[1] == L'\\') start = 2;
  for (size_t i = start + 1; path[i]; ++i) {
    if (!IsSeparator(path[i])) continue;
    wchar_t kept = path[i];
    path[i] = 0;
    CreateDirectoryW(path, nullptr);
    path[i] = kept;
  }
  CreateDirectoryW(path, nullptr);
  return IsFolder(path);
}

bool UserConfigFolder(const char*, char* buffer, uint32_t size) {
  if (size) buffer[0] = 0;
  return false;
}

}  // namespace plat
