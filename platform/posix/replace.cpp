/*
 * Supports replacing one file with another: resolving a path to an absolute one, copying the old
 * file's owner and mode onto the replacement, flushing it, renaming it over the old path, and
 * flushing the containing folder. Failures record a code through posix::SetError and return false.
 * Each public call first takes a fault from seam::TakeFileFault and fails with kErrGenFailure when
 * one is present.
 */
#include "platform/replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/posix/native_path.h"

namespace plat {

namespace {

bool Fail(uint32_t code) {
  posix::SetError(code);
  return false;
}
bool FailErrno() { return Fail(posix::ErrorFromErrno(errno)); }
bool Injected() { return seam::TakeFileFault() != seam::Injected::kNone; }

bool CopyOut(const char* text, char* buffer, uint32_t size) {
  size_t n = strlen(text);
  // Length is bounded both by buffer room, with space kept for the null, and by kMaxPathLength.
  if (n >= size || n > kMaxPathLength) return Fail(kErrNameTooLong);
  memcpy(buffer, text, n + 1);
  return true;
}

}  // namespace

bool ResolvedFilePath(const char* path, Handle open, char* buffer, uint32_t size) {
  (void)open;
  if (Injected()) return Fail(kErrGenFailure);
  posix::NativePath native(path);
  if (!native.ok() || !*native.c_str()) return Fail(kErrPathNotFound);
  struct stat st;
  if (lstat(native.c_str(), &st) != 0) return FailErrno();
  // Only a symbolic link goes through realpath; other paths are returned without resolving "." or
  // "..".
  if (S_ISLNK(st.st_mode)) {
    char target[PATH_MAX];
    if (!realpath(native.c_str(), target)) return FailErrno();
    return CopyOut(target, buffer, size);
  }
  if (native.c_str()[0] == '/') return CopyOut(native.c_str(), buffer, size);
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return FailErrno();
  size_t c = strlen(cwd), n = strlen(native.c_str());
  // With cwd "/a" and path "b", c+1+n is 4, so size must be at least 5 to hold the null.
  if (c + 1 + n >= size || c + 1 + n > kMaxPathLength) return Fail(kErrNameTooLong);
  memcpy(buffer, cwd, c);
  buffer[c] = '/';
  memcpy(buffer + c + 1, native.c_str(), n + 1);
  return true;
}

bool TakeOverFileMode(Handle image, Handle replacement) {
  if (Injected()) return Fail(kErrGenFailure);
  struct stat st;
  if (fstat(static_cast<int>(image), &st) != 0) return FailErrno();
  // Only a privileged process may give a file away; others keep it as theirs.
  if (fchown(static_cast<int>(replacement), st.st_uid, st.st_gid) != 0 && errno != EPERM) return FailErrno();
  // After the owner: changing it clears the set-id bits.
  if (fchmod(static_cast<int>(replacement), st.st_mode & 07777) != 0) return FailErrno();
  return true;
}

bool FlushFile(Handle file) {
  if (Injected()) return Fail(kErrGenFailure);
  if (fsync(static_cast<int>(file)) != 0) return FailErrno();
  return true;
}

bool ReplaceWithFile(Handle* image, const char* imagePath, Handle* replacement, const char* replacementPath) {
  const bool injected = Injected();
  posix::NativePath to(imagePath), from(replacementPath);
  bool ok = !injected && to.ok() && from.ok() && rename(from.c_str(), to.c_str()) == 0;
  // errno is saved before the closes below can overwrite it.
  const int err = errno;
  // Both handles are closed and set to kNoHandle on every outcome, so callers must not use them
  // afterwards.
  for (Handle* h : {image, replacement}) {
    if (*h != kNoHandle) close(static_cast<int>(*h));
    *h = kNoHandle;
  }
  if (injected) return Fail(kErrGenFailure);
  // An injected fault outranks a path that failed to convert, which outranks the saved rename
  // error.
  if (!to.ok() || !from.ok()) return Fail(kErrPathNotFound);
  return ok ? true : Fail(posix::ErrorFromErrno(err));
}

bool FlushFolderOf(const char* filePath) {
  if (Injected()) return Fail(kErrGenFailure);
  posix::NativePath native(filePath);
  if (!native.ok()) return Fail(kErrPathNotFound);
  char folder[PATH_MAX];
  const char* slash = strrchr(native.c_str(), '/');
  if (!slash) {
    strcpy(folder, ".");
  } else {
    // A file directly under the root gives the folder "/", and a bare name gives ".".
    size_t n = slash == native.c_str() ? 1 : static_cast<size_t>(slash - native.c_str());
    memcpy(folder, native.c_str(), n);
    folder[n] = 0;
  }
  int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened is not treated as an error.
  if (fd < 0) return true;
  // EINVAL or EROFS from fsync count as success, since that folder cannot be synced there.
  bool ok = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
  int err = errno;
  close(fd);
  return ok ? true : Fail(posix::ErrorFromErrno(err));
}

}  // namespace plat
