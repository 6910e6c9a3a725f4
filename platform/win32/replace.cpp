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
  // A move that replaces is one rename of the file system. The replace call is not used:
  // where it moves the old file aside before it moves the new one in (as under wine), a
  // process killed between the two leaves no image under its name. The move keeps no
  // attributes, so the new file takes the image's first.
  DWORD attributes = GetFileAttributesA(imagePath);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kSettableAttributes))
    SetFileAttributesA(replacementPath, attributes & kSettableAttributes);
  return MoveFileExA(replacementPath, imagePath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool FlushFolderOf(const char*) { return Injected() ? InjectedFailure() : true; }

}  // namespace plat
