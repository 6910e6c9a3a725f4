#include "platform/replace.h"

#include <windows.h>

#include <cstring>
#include <initializer_list>

namespace plat {

namespace {

HANDLE H(Handle h) { return reinterpret_cast<HANDLE>(h); }
bool Injected() { return seam::TakeFileFault() != seam::Injected::kNone; }
bool InjectedFailure() {
  SetLastError(kErrGenFailure);
  return false;
}

bool CopyOut(const char* text, char* buffer, uint32_t size) {
  size_t n = strlen(text);
  if (n >= size || n > kMaxPathLength) {
    SetLastError(kErrNameTooLong);
    return false;
  }
  memcpy(buffer, text, n + 1);
  return true;
}

// The attributes a file may be given; the others belong to the system. An image being
// written is not read-only, and a new file that is could not be removed after a failure.
constexpr DWORD kSettableAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

}  // namespace

bool ResolvedFilePath(const char* path, Handle open, char* buffer, uint32_t size) {
  if (Injected()) return InjectedFailure();
  DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    // A link: the file the open handle reached. The answer has the \\?\ form.
    char final[MAX_PATH + 8];
    DWORD n = GetFinalPathNameByHandleA(H(open), final, sizeof final, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return false;
    if (n >= sizeof final) {
      SetLastError(kErrNameTooLong);
      return false;
    }
    if (strncmp(final, "\\\\?\\UNC\\", 8) == 0) {
      final[6] = '\\';  // \\?\UNC\server\share becomes \\server\share
      return CopyOut(final + 6, buffer, size);
    }
    return CopyOut(strncmp(final, "\\\\?\\", 4) == 0 ? final + 4 : final, buffer, size);
  }
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(path, sizeof full, full, nullptr);
  if (n == 0) return false;
  if (n >= sizeof full) {
    SetLastError(kErrNameTooLong);
    return false;
  }
  return CopyOut(full, buffer, size);
}

bool TakeOverFileMode(Handle, Handle) { return Injected() ? InjectedFailure() : true; }

bool FlushFile(Handle file) { return Injected() ? InjectedFailure() : FlushFileBuffers(H(file)) != 0; }

bool ReplaceWithFile(Handle* image, const char* imagePath, Handle* replacement, const char* replacementPath) {
  const bool injected = Injected();
  for (Handle* h : {image, replacement}) {
    if (*h != kNoHandle) CloseHandle(H(*h));
    *h = kNoHandle;
  }
  if (injected) return InjectedFailure();
  // The new file takes the image's attributes first: the replace call keeps them, but not
  // every implementation of it does, and the move below keeps none.
  DWORD attributes = GetFileAttributesA(imagePath);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kSettableAttributes))
    SetFileAttributesA(replacementPath, attributes & kSettableAttributes);
  if (ReplaceFileA(imagePath, replacementPath, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
    return true;
  // Where the replace call cannot work (some file systems and shares), a move that replaces.
  return MoveFileExA(replacementPath, imagePath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool FlushFolderOf(const char*) { return Injected() ? InjectedFailure() : true; }

}  // namespace plat
