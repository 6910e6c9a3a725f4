/*
 * Implements file.h on Win32. Each function turns UTF-8 paths into wide ones through WidePath,
 * maps the portable flags onto the system's arguments, and passes Handle values through as
 * HANDLEs. Every function but LastError first takes one fault from the test seam. An armed fault
 * fails the call with kErrGenFailure. The close functions close first and report the fault
 * afterwards. Reads and writes consult TransferAllowed, which may change the count, and a crash
 * fault stores part of the data before failing. ChangeDir and CurrentDir share a kept long current
 * folder for folders the system's own current folder cannot hold.
 */
#include "platform/file.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

#include "platform/win32/wide_path.h"

namespace plat {

using win32::WidePath;

namespace {
HANDLE H(Handle h) { return reinterpret_cast<HANDLE>(h); }
// INVALID_HANDLE_VALUE is the failure value of CreateFileW and FindFirstFileW; mapping handles
// fail as null instead and are converted at their own call.
Handle FromH(HANDLE h) { return h == INVALID_HANDLE_VALUE ? kNoHandle : reinterpret_cast<Handle>(h); }

// The test seam of file.h: true when this call is to fail.
bool Injected() { return seam::TakeFileFault() != seam::Injected::kNone; }
bool InjectedFailure() {
  // This is the error a caller reads through LastError after a faulted call.
  SetLastError(kErrGenFailure);
  return false;
}

// Joins the two halves of a FILETIME into one count of 100-nanosecond ticks since 1601; Split
// undoes it.
uint64_t Join(const FILETIME& ft) { return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }
FILETIME Split(uint64_t v) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(v);
  ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
  return ft;
}

void Fill(const WIN32_FIND_DATAW& w, FindData* data) {
  win32::WideToUtf8(w.cFileName, data->name, sizeof data->name);
  data->attributes = w.dwFileAttributes;
  // Joined as in Join: for example, a high half of 1 and a low half of 0 give 4 GiB.
  data->size = (static_cast<uint64_t>(w.nFileSizeHigh) << 32) | w.nFileSizeLow;
  data->lastWriteTime = Join(w.ftLastWriteTime);
}
}  // namespace

uint32_t LastError() { return GetLastError(); }

bool OpenFile(const char* path, uint32_t access, uint32_t share, Disposition disposition,
              uint32_t hints, Handle* out) {
  *out = kNoHandle;
  // out is already kNoHandle, so a faulted or failed open never leaves a stale handle behind.
  if (Injected()) return InjectedFailure();
  DWORD a = ((access & kAccessRead) ? GENERIC_READ : 0) | ((access & kAccessWrite) ? GENERIC_WRITE : 0);
  DWORD s = ((share & kShareRead) ? FILE_SHARE_READ : 0) | ((share & kShareWrite) ? FILE_SHARE_WRITE : 0) |
            ((share & kShareDelete) ? FILE_SHARE_DELETE : 0);
  // This default stands for any value outside the four cases.
  DWORD d = OPEN_EXISTING;
  switch (disposition) {
    case Disposition::kOpenExisting: d = OPEN_EXISTING; break;
    case Disposition::kCreateAlways: d = CREATE_ALWAYS; break;
    case Disposition::kCreateNew: d = CREATE_NEW; break;
    case Disposition::kOpenAlways: d = OPEN_ALWAYS; break;
  }
  DWORD flags = FILE_ATTRIBUTE_NORMAL | ((hints & kHintSequential) ? FILE_FLAG_SEQUENTIAL_SCAN : 0);
  WidePath wide(path);
  // A path that cannot be converted fails before any system call.
  if (!wide.ok()) return false;
  *out = FromH(CreateFileW(wide.get(), a, s, nullptr, d, flags, nullptr));
  return *out != kNoHandle;
}

bool CloseFile(Handle file) {
  // The fault is taken before the close but reported after it, so an injected failure still
  // releases the handle.
  bool injected = Injected();
  if (!CloseHandle(H(file))) return false;
  return injected ? InjectedFailure() : true;
}

bool GetFileSize(Handle file, uint64_t* size) {
  if (Injected()) return InjectedFailure();
  DWORD high = 0;
  DWORD low = ::GetFileSize(H(file), &high);
  // INVALID_FILE_SIZE is also a valid low half of a large size, so it counts as a failure only
  // when an error is set.
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return false;
  *size = (static_cast<uint64_t>(high) << 32) | low;
  return true;
}

bool ReadFile(Handle file, void* buffer, uint32_t count, uint32_t* done) {
  *done = 0;
  // Depending on the fault, the read either fails here or goes ahead with the count
  // TransferAllowed leaves.
  if (!seam::TransferAllowed(seam::TakeFileFault(), &count)) return InjectedFailure();
  DWORD n = 0;
  BOOL ok = ::ReadFile(H(file), buffer, count, &n, nullptr);
  *done = n;
  return ok != 0;
}

bool ReadFileAt(Handle file, uint64_t offset, void* buffer, uint32_t count, uint32_t* done) {
  *done = 0;
  if (!seam::TransferAllowed(seam::TakeFileFault(), &count)) return InjectedFailure();
  // A synchronous handle reads at the offset the record gives.
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD n = 0;
  BOOL ok = ::ReadFile(H(file), buffer, count, &n, &at);
  *done = n;
  // Reading at or past the end is an empty read, as with a plain read there.
  return ok != 0 || GetLastError() == ERROR_HANDLE_EOF;
}

bool WriteFile(Handle file, const void* buffer, uint32_t count, uint32_t* done) {
  *done = 0;
  seam::Injected fault = seam::TakeFileFault();
  if (fault == seam::Injected::kCrash) {
    // The process dies in this write: what it stored so far stays in the file.
    DWORD n = 0;
    // The number of the count's bytes that reach the file before the simulated death; zero writes
    // nothing.
    uint32_t stored = seam::CrashStoredBytes(count);
    if (stored) ::WriteFile(H(file), buffer, stored, &n, nullptr);
    *done = n;
    return InjectedFailure();
  }
  // Any other fault either fails before writing or lets the write go ahead with an adjusted count.
  if (!seam::TransferAllowed(fault, &count)) return InjectedFailure();
  DWORD n = 0;
  BOOL ok = ::WriteFile(H(file), buffer, count, &n, nullptr);
  *done = n;
  return ok != 0;
}

bool SeekFile(Handle file, int64_t offset, Origin origin, uint64_t* position) {
  if (Injected()) return InjectedFailure();
  LARGE_INTEGER distance, result;
  distance.QuadPart = offset;
  // Any origin other than begin or current counts from the end.
  DWORD method = origin == Origin::kBegin ? FILE_BEGIN : origin == Origin::kCurrent ? FILE_CURRENT : FILE_END;
  if (!SetFilePointerEx(H(file), distance, &result, method)) return false;
  // position is optional; null skips reporting the new pointer.
  if (position) *position = static_cast<uint64_t>(result.QuadPart);
  return true;
}

// SetEndOfFile cuts or extends the file at its current pointer, so callers seek first.
bool TruncateFile(Handle file) { return !Injected() ? SetEndOfFile(H(file)) != 0 : InjectedFailure(); }

bool GetFileLastWriteTime(Handle file, uint64_t* fileTime) {
  if (Injected()) return InjectedFailure();
  FILETIME ft;
  if (!GetFileTime(H(file), nullptr, nullptr, &ft)) return false;
  *fileTime = Join(ft);
  return true;
}

bool SetFileLastWriteTime(Handle file, uint64_t fileTime) {
  if (Injected()) return InjectedFailure();
  FILETIME ft = Split(fileTime);
  return SetFileTime(H(file), nullptr, nullptr, &ft) != 0;
}

bool CreateMapping(Handle file, bool writable, Handle* mapping) {
  *mapping = kNoHandle;
  if (Injected()) return InjectedFailure();
  // Sizes of 0 and 0 map the whole file as it is now, which the system refuses for an empty file.
  HANDLE m = CreateFileMappingW(H(file), nullptr, writable ? PAGE_READWRITE : PAGE_READONLY, 0, 0, nullptr);
  *mapping = m ? reinterpret_cast<Handle>(m) : kNoHandle;
  return m != nullptr;
}

bool MapView(Handle mapping, bool writable, uint8_t** view) {
  *view = nullptr;
  if (Injected()) return InjectedFailure();
  // An offset and a length of zero map the whole mapping from its start.
  void* p = MapViewOfFile(H(mapping), writable ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0, 0);
  *view = static_cast<uint8_t*>(p);
  return p != nullptr;
}

bool UnmapView(Handle, uint8_t* view) {
  bool injected = Injected();
  if (!UnmapViewOfFile(view)) return false;
  // Unmapped first, then the fault is reported, as with the closes.
  return injected ? InjectedFailure() : true;
}

bool CloseMapping(Handle mapping) {
  bool injected = Injected();
  if (!CloseHandle(H(mapping))) return false;
  return injected ? InjectedFailure() : true;
}

bool DeletePath(const char* path) {
  if (Injected()) return InjectedFailure();
  WidePath wide(path);
  return wide.ok() && DeleteFileW(wide.get()) != 0;
}

bool RemoveDir(const char* path) {
  if (Injected()) return InjectedFailure();
  WidePath wide(path);
  return wide.ok() && RemoveDirectoryW(wide.get()) != 0;
}

bool MakeDir(const char* path) {
  if (Injected()) return InjectedFailure();
  WidePath wide(path);
  return wide.ok() && CreateDirectoryW(wide.get(), nullptr) != 0;
}

bool ChangeDir(const char* path) {
  if (Injected()) return InjectedFailure();
  WidePath wide(path);
  if (!wide.ok()) return false;
  // On success any kept long folder is dropped, so the system's current folder applies again.
  if (win32::SetSystemCurrentFolder(wide.get())) {
    win32::KeepLongCurrentFolder(nullptr);
    return true;
  }
  // A folder too long for the system's current folder becomes the backend's own.
  DWORD error = GetLastError();
  DWORD attributes = GetFileAttributesW(wide.get());
  const wchar_t* full = wide.get();
  if (wcsncmp(full, L"\\\\?\\UNC\\", 8) == 0) {
    SetLastError(error);
    return false;  // a share that long is left to the system
  }
  // The long-path prefix is stripped so the length test and the kept folder both see the plain
  // path.
  if (wcsncmp(full, L"\\\\?\\", 4) == 0) full += 4;
  // Only an existing folder of at least kLongPathFrom units is kept; a shorter path failed for
  // some other reason, so the system's error stands.
  if (wcslen(full) < win32::kLongPathFrom || attributes == INVALID_FILE_ATTRIBUTES ||
      !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    SetLastError(error);
    return false;
  }
  win32::KeepLongCurrentFolder(full);
  return true;
}

uint32_t CurrentDir(char* buffer, uint32_t size) {
  if (Injected()) return (InjectedFailure(), 0u);
  wchar_t wide[win32::kWidePathUnits];
  DWORD n = 0;
  // A kept long folder takes the place of the system's current folder.
  if (const wchar_t* kept = win32::LongCurrentFolder()) {
    wcscpy(wide, kept);
    n = static_cast<DWORD>(wcslen(wide));
  } else {
    n = GetCurrentDirectoryW(win32::kWidePathUnits, wide);
  }
  if (n == 0) return 0;
  // GetCurrentDirectoryW returns the size it needs when the array is too small, so a count at or
  // over the array size means the path did not fit.
  if (n >= win32::kWidePathUnits) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return 0;
  }
  size_t length = win32::WideToUtf8(wide, nullptr, 0);
  // A buffer that is too small gets back the size needed including the zero, while success returns
  // the length without it; for example, a 10-byte path with size 10 returns 11.
  if (length + 1 > size) return static_cast<uint32_t>(length + 1);
  win32::WideToUtf8(wide, buffer, size);
  return static_cast<uint32_t>(length);
}

uint32_t GetAttributes(const char* path) {
  // The comma sets the injected error and then returns the invalid attributes.
  if (Injected()) return (InjectedFailure(), kInvalidAttributes);
  WidePath wide(path);
  return wide.ok() ? GetFileAttributesW(wide.get()) : kInvalidAttributes;
}

bool FindFirst(const char* pattern, FindData* data, Handle* search) {
  *search = kNoHandle;
  if (Injected()) return InjectedFailure();
  WidePath wide(pattern);
  if (!wide.ok()) return false;
  WIN32_FIND_DATAW w;
  HANDLE h = FindFirstFileW(wide.get(), &w);
  *search = FromH(h);
  if (h == INVALID_HANDLE_VALUE) return false;
  Fill(w, data);
  return true;
}

bool FindNext(Handle search, FindData* data) {
  if (Injected()) return InjectedFailure();
  WIN32_FIND_DATAW w;
  if (!FindNextFileW(H(search), &w)) return false;
  Fill(w, data);
  return true;
}

bool FindClose(Handle search) {
  // As in CloseFile, the search handle is released before an injected fault is reported.
  bool injected = Injected();
  if (!::FindClose(H(search))) return false;
  return injected ? InjectedFailure() : true;
}

}  // namespace plat
