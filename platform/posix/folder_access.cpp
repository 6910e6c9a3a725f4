/*
 * Answers three folder questions for POSIX paths: whether a folder can be written, how to create
 * every folder above a file, and where a user's settings folder for an application lies. The first
 * two convert their argument with posix::NativePath and give up when that conversion is not ok.
 */
#include "platform/folder_access.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix/native_path.h"

namespace plat {

namespace {

bool IsFolder(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// An absolute, non-empty value of the variable, or null.
const char* AbsoluteVariable(const char* name) {
  const char* value = getenv(name);
  return value && value[0] == '/' ? value : nullptr;
}

bool Join(char* buffer, uint32_t size, const char* a, const char* b, const char* c) {
  size_t la = strlen(a), lb = strlen(b), lc = strlen(c);
  // The +1 counts the terminating null, which is copied along with c; joining 3, 1 and 5
  // characters needs a size of at least 10.
  if (la + lb + lc + 1 > size) return false;
  memcpy(buffer, a, la);
  memcpy(buffer + la, b, lb);
  memcpy(buffer + la + lb, c, lc + 1);
  return true;
}

}  // namespace

bool FolderWritable(const char* folder) {
  if (seam::FoldersReadOnly()) return false;
  posix::NativePath native(folder);
  // Creating entries needs both write and search permission; an empty native path counts as not
  // writable.
  return native.ok() && native.c_str()[0] && access(native.c_str(), W_OK | X_OK) == 0;
}

bool MakeFoldersFor(const char* filePath) {
  posix::NativePath native(filePath);
  if (!native.ok()) return false;
  char path[PATH_MAX];
  memcpy(path, native.c_str(), strlen(native.c_str()) + 1);
  char* last = strrchr(path, '/');
  if (!last) return true;
  // A file directly under the root, such as "/x", has no folder to create.
  if (last == path) return true;  // the root
  *last = 0;
  // Settings folders are the user's own: created for the owner alone, as XDG asks.
  for (char* p = path + 1; *p; ++p) {
    if (*p != '/') continue;
    *p = 0;
    if (mkdir(path, 0700) != 0 && errno != EEXIST) return false;
    *p = '/';
  }
  if (mkdir(path, 0700) != 0 && errno != EEXIST) return false;
  // mkdir also reports EEXIST for an existing non-folder, which this check rejects.
  return IsFolder(path);
}

bool UserConfigFolder(const char* application, char* buffer, uint32_t size) {
  // Cleared first, so a failure leaves an empty string whenever the buffer has room.
  if (size) buffer[0] = 0;
  const char* base = AbsoluteVariable("XDG_CONFIG_HOME");
  const char* below = "";
  if (!base) {
    base = AbsoluteVariable("HOME");
    below = ".config/";
  }
  if (!base) return false;
  char folder[PATH_MAX];
  // base is never empty here, because AbsoluteVariable demands a leading slash; HOME=/home/u
  // yields "/home/u/.config/" followed by the application and "/".
  bool separated = base[strlen(base) - 1] == '/';
  return Join(folder, sizeof folder, base, separated ? "" : "/", below) &&
         Join(buffer, size, folder, application, "/");
}

}  // namespace plat
