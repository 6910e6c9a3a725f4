#include "platform/replace.h"
#include "platform/win32/wide_path.h"

#include <windows.h>

#include <cwchar>

#include <cstring>
#include <initializer_list>

namespace plat {

using win32::WidePath;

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

// A full wide path in the plugins' form: UTF-8, without the long-path prefix.
bool CopyOutWide(const wchar_t* path, char* buffer, uint32_t size) {
  if (wcsncmp(path, L"\\\\?\\UNC\\", 8) == 0) {
    // \\?\UNC\server\share becomes \\server\share
    char converted[kMaxPathLength + 2];
    size_t n = win32::WideToUtf8(path + 7, converted + 1, sizeof converted - 1);
    converted[0] = '\\';
    if (n + 1 >= sizeof converted) {
      SetLastError(kErrNameTooLong);
      return false;
    }
    return CopyOut(converted, buffer, size);
  }
  if (wcsncmp(path, L"\\\\?\\", 4) == 0) path += 4;
  char converted[kMaxPathLength + 1];
  if (win32::WideToUtf8(path, converted, sizeof converted) >= sizeof converted) {
    SetLastError(kErrNameTooLong);
    return false;
  }
  return CopyOut(converted, buffer, size);
}

}  // namespace

bool ResolvedFilePath(const char* path, Handle open, char* buffer, uint32_t size) {
  if (Injected()) return InjectedFailure();
  // Made full as the file calls make it.
  WidePath wide(path);
  if (!wide.ok()) return false;
  DWORD attributes = GetFileAttributesW(wide.get());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    // A link: the file the open handle reached. The answer has the \\?\ form.
    wchar_t final[win32::kWidePathUnits];
    DWORD n = GetFinalPathNameByHandleW(H(open), final, win32::kWidePathUnits, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return false;
    if (n >= win32::kWidePathUnits) {
      SetLastError(kErrNameTooLong);
      return false;
    }
    return CopyOutWide(final, buffer, size);
  }
  return CopyOutWide(wide.get(), buffer, size);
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
  WidePath from(replacementPath), to(imagePath);
  if (!from.ok() || !to.ok()) return false;
  DWORD attributes = GetFileAttributesW(to.get());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kSettableAttributes))
    SetFileAttributesW(from.get(), attributes & kSettableAttributes);
  return MoveFileExW(from.get(), to.get(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool FlushFolderOf(const char*) { return Injected() ? InjectedFailure() : true; }

}  // namespace plat
