// Paths reach the Win32 backend in UTF-8 and leave it for the wide system calls: made
// full, and in the long-path form when Windows would refuse them at their length.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat::win32 {

// Units a converted path may take, its prefix and terminator included: the plugins'
// own limit of 1023 units, made full against a current folder of as many.
constexpr size_t kWidePathUnits = 2100;
// From this length on a full path gets the long-path form. Files may have 259 units,
// but a new folder only 247 (room must be left for an 8.3 name inside it).
constexpr size_t kLongPathFrom = 248;

// Rewrites a full path in place into the form the wide calls take at any length: from
// kLongPathFrom units on, "C:\x" becomes "\\?\C:\x" and "\\server\share\x" becomes
// "\\?\UNC\server\share\x"; a path with a "\\?\" or "\\.\" prefix and a shorter path
// stay as they are. False, with the path unchanged, when the form does not fit.
bool ToLongPathForm(wchar_t* path, size_t capacity);

// Converts UTF-8 text into a terminated wide string; false when it does not fit.
bool Utf8ToWide(const char* text, wchar_t* out, size_t capacity);
// Converts a terminated wide string into UTF-8 in a buffer of `size` bytes, cut between
// characters when it does not fit. Gives the bytes of the whole result without its
// terminator, so that a result not below `size` was cut.
size_t WideToUtf8(const wchar_t* text, char* out, size_t size);

// The current folder where it is longer than the system's own takes (259 characters
// without the system's long-path opt-in; wine takes more): ChangeDir keeps such a folder
// here, relative paths are made full against it and CurrentDir reports it, as long as the
// system's current folder stays the one it was when it was kept. Null clears it.
void KeepLongCurrentFolder(const wchar_t* full);
// The kept folder (a full path without the long-path prefix), or null.
const wchar_t* LongCurrentFolder();
// Whether the system's current folder takes this full path. Tests set the environment
// variable OXWEN_SHORT_CURRENT_FOLDER to make it refuse, as Windows does, a path of
// kLongPathFrom units or more under wine.
bool SetSystemCurrentFolder(const wchar_t* path);

// A path of the plugins as the wide calls take it. A relative path is made full against
// the current folder as the call itself would, so that its length is known.
class WidePath {
 public:
  explicit WidePath(const char* utf8);
  WidePath(const WidePath&) = delete;
  WidePath& operator=(const WidePath&) = delete;
  // False (with the thread's last error set) when the path cannot be formed.
  bool ok() const { return ok_; }
  const wchar_t* get() const { return path_; }

 private:
  wchar_t path_[kWidePathUnits];
  bool ok_ = false;
};

}  // namespace plat::win32
