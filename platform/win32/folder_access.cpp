#include "platform/folder_access.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace plat {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsFolder(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool FolderWritable(const char* folder) {
  if (seam::FoldersReadOnly() || !folder || !*folder) return false;
  size_t n = strlen(folder);
  const char* separator = IsSeparator(folder[n - 1]) ? "" : "\\";
  static unsigned counter = 0;
  // A name no other program uses; another probe of this process never has it at the same time.
  for (int attempt = 0; attempt < 8; ++attempt) {
    char probe[MAX_PATH];
    int length = snprintf(probe, sizeof probe, "%s%s~oxwen-%lx-%x.tmp", folder, separator, GetCurrentProcessId(),
                          ++counter);
    if (length < 0 || static_cast<size_t>(length) >= sizeof probe) return false;
    // Deleted when closed, and by the system if the process ends first: nothing stays behind.
    HANDLE file = CreateFileA(probe, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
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
  char path[MAX_PATH];
  size_t n = filePath ? strlen(filePath) : 0;
  if (n >= sizeof path) return false;
  memcpy(path, filePath, n + 1);
  while (n > 0 && !IsSeparator(path[n - 1])) --n;
  if (n == 0) return true;
  path[n - 1] = 0;
  if (path[0] == 0 || (path[1] == ':' && path[2] == 0)) return true;  // a root
  // Folders above that exist already, drives and network shares fail here and are passed over.
  for (size_t i = 1; path[i]; ++i) {
    if (!IsSeparator(path[i])) continue;
    char kept = path[i];
    path[i] = 0;
    CreateDirectoryA(path, nullptr);
    path[i] = kept;
  }
  CreateDirectoryA(path, nullptr);
  return IsFolder(path);
}

bool UserConfigFolder(const char*, char* buffer, uint32_t size) {
  if (size) buffer[0] = 0;
  return false;
}

}  // namespace plat
