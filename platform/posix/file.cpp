/*
 * Implements file.h on POSIX, layering Windows behaviour over file descriptors. Each public call
 * first consults the fault seam. errno values become Windows error numbers, kept as a per-thread
 * last error. Share modes are emulated with open-file-description locks far past real data.
 * Mappings are counted per device and inode so that truncation can be refused while one exists.
 * File handles are raw descriptors, while mapping and search handles are heap pointers that
 * CloseMapping and FindClose free.
 */
#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/posix/native_path.h"

namespace plat {
namespace posix {

// In the static TLS block: a loaded and unloaded plugin leaves no dynamic TLS behind.
static thread_local uint32_t g_lastError __attribute__((tls_model("initial-exec"))) = 0;
// This stores the value LastError returns on this thread; successful calls other than OpenFile
// leave it unchanged.
void SetError(uint32_t code) { g_lastError = code; }

// Every errno not listed becomes kErrInvalidParameter; EISDIR and EROFS join EACCES and EPERM as
// access denied.
uint32_t ErrorFromErrno(int err) {
  switch (err) {
    case ENOENT: return kErrFileNotFound;
    case ENOTDIR: return kErrPathNotFound;
    case EACCES: case EPERM: case EISDIR: case EROFS: return kErrAccessDenied;
    case EEXIST: return kErrFileExists;
    case ENOMEM: return kErrNotEnoughMemory;
    case ENOTEMPTY: return kErrDirNotEmpty;
    case EBADF: return kErrInvalidHandle;
    default: return kErrInvalidParameter;
  }
}

static bool Fail(uint32_t code) {
  SetError(code);
  return false;
}
// FailErrno must run right after the failing system call, before anything else can overwrite
// errno.
static bool FailErrno() { return Fail(ErrorFromErrno(errno)); }

// The test seam of file.h: true when this call is to fail.
static bool Injected() { return seam::TakeFileFault() != seam::Injected::kNone; }
// Every injected fault reports kErrGenFailure.
static bool InjectedFailure() { return Fail(kErrGenFailure); }

// Share modes are emulated with open-file-description locks on bytes far beyond
// any real data. Every open of ours holds a shared lock on the byte of each
// access it has and of each sharing it refuses; a new open conflicts when another
// open refuses what it asks for, or has what it refuses to share.
namespace lockbyte {
// kBase lies far beyond any real file size, so these locks never overlap bytes a plugin reads; bit
// i of a lock set stands for byte kBase + i.
constexpr off_t kBase = 0x7FFFFFFF00000000LL;
constexpr off_t kHasRead = kBase + 0;
constexpr off_t kHasWrite = kBase + 1;
constexpr off_t kDeniesRead = kBase + 2;
constexpr off_t kDeniesWrite = kBase + 3;
constexpr off_t kDeniesDelete = kBase + 4;
}  // namespace lockbyte

static bool HeldByOther(int fd, off_t byte) {
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  // A write-lock probe clashes with any read lock another open holds; locks of this same
  // description are not reported. A failed query counts as not held.
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

// Holds the given lock bytes (bit i: kBase + i), one call per run of neighbours.
static bool Hold(int fd, unsigned bytes) {
  // For 0b10110 (bits 1, 2 and 4) this sets a lock at kBase + 1 of length 2, then one at kBase + 4
  // of length 1; it stops once no higher bit remains.
  for (int i = 0; bytes >> i;) {
    if (!((bytes >> i) & 1)) {
      ++i;
      continue;
    }
    int end = i;
    while ((bytes >> end) & 1) ++end;
    struct flock fl = {};
    // Shared read locks let any number of opens hold the same byte at once.
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = lockbyte::kBase + i;
    fl.l_len = end - i;
    if (fcntl(fd, F_OFD_SETLK, &fl) != 0) return false;
    i = end;
  }
  return true;
}

// Windows refuses to cut a file while a mapping of it exists; keep count of them.
struct MappedFile {
  dev_t dev;
  ino_t ino;
  int count;
};
// The table has 64 slots, and a slot with count 0 is free.
static MappedFile g_mapped[64];

// This returns the live slot for the file's device and inode. With create, it claims the first
// free slot instead, leaving the increment to the caller. It returns null when fstat fails, when
// there is no live slot and create is off, or when all 64 slots are in use.
static MappedFile* FindMapped(int fd, bool create) {
  struct stat st;
  if (fstat(fd, &st) != 0) return nullptr;
  MappedFile* free_slot = nullptr;
  for (auto& m : g_mapped) {
    if (m.count > 0 && m.dev == st.st_dev && m.ino == st.st_ino) return &m;
    if (m.count == 0 && !free_slot) free_slot = &m;
  }
  if (!create || !free_slot) return nullptr;
  free_slot->dev = st.st_dev;
  free_slot->ino = st.st_ino;
  free_slot->count = 0;
  return free_slot;
}

// A mapping handle points to this struct. It owns a duplicated descriptor, so it stays usable
// after the file handle is closed. size is fixed when the mapping is created.
struct Mapping {
  int fd;
  size_t size;
  bool writable;
  MappedFile* tracked;
};

// This holds one directory search: the open directory, its path for stat calls on entries, and the
// wildcard of the last component.
struct Search {
  DIR* dir;
  char directory[PATH_MAX];
  char pattern[260];
};

}  // namespace posix

using namespace posix;

uint32_t LastError() { return g_lastError; }

bool OpenFile(const char* path, uint32_t access, uint32_t share, Disposition disposition,
              uint32_t hints, Handle* out) {
  (void)hints;
  *out = kNoHandle;
  // The seam is consulted before anything touches the file system.
  if (Injected()) return InjectedFailure();
  NativePath native(path);
  // An empty native path fails as a missing folder would.
  if (!native.ok() || !*native.c_str()) return Fail(kErrPathNotFound);
  int flags = (access & kAccessWrite) ? O_RDWR : O_RDONLY;
  // O_CLOEXEC keeps the descriptor out of programs this process starts.
  flags |= O_CLOEXEC;
  switch (disposition) {
    case Disposition::kOpenExisting: break;
    case Disposition::kCreateNew: flags |= O_CREAT | O_EXCL; break;
    case Disposition::kCreateAlways:
    case Disposition::kOpenAlways: flags |= O_CREAT; break;
  }
  // Like Windows, open-always and create-always tell whether the file was already there.
  // Making the file comes first: extracting into an empty folder is the common case.
  bool existed = false;
  bool made = false;  // made by this open: no other open of it can hold a share lock yet
  int fd;
  if (disposition == Disposition::kOpenAlways || disposition == Disposition::kCreateAlways) {
    // The first try uses O_EXCL so that made is exact: only this open created the file, so no
    // other open can hold a share lock and the conflict check is skipped.
    fd = open(native.c_str(), flags | O_EXCL, 0644);
    made = fd >= 0;
    if (fd < 0 && errno == EEXIST) {
      // The file exists, so it is reopened without O_CREAT, and existed is set only by an open
      // that found the file.
      fd = open(native.c_str(), flags & ~O_CREAT, 0644);
      existed = fd >= 0;
      // The name exists but leads nowhere (a dangling link, or removed meanwhile):
      // create what it names, as Windows follows the link.
      if (fd < 0 && errno == ENOENT) fd = open(native.c_str(), flags, 0644);
    }
  } else {
    fd = open(native.c_str(), flags, 0644);
    made = disposition == Disposition::kCreateNew && fd >= 0;
  }
  if (fd < 0) {
    if (errno == EEXIST) return Fail(kErrFileExists);
    if (errno == ENOENT) {
      // Windows tells a missing file from a missing folder.
      const char* slash = strrchr(native.c_str(), '/');
      // When the file is missing, its folder is checked. For "a/b/c.txt" with no "a/b", the result
      // is kErrPathNotFound. A missing file in an existing folder falls through to
      // kErrFileNotFound. A path with no slash, or only a leading one, skips the check.
      if (slash && slash != native.c_str()) {
        char dir[PATH_MAX];
        size_t n = slash - native.c_str();
        memcpy(dir, native.c_str(), n);
        dir[n] = 0;
        struct stat st;
        if (stat(dir, &st) != 0) return Fail(kErrPathNotFound);
      }
    }
    return FailErrno();
  }
  struct stat st;
  // known is set only for a file this open did not make and whose fstat worked; it gates the
  // directory refusal and the empty-file test below.
  const bool known = !made && fstat(fd, &st) == 0;
  // Opening a directory read-only succeeds on POSIX, so it is refused here as access denied.
  if (known && S_ISDIR(st.st_mode)) {
    close(fd);
    return Fail(kErrAccessDenied);
  }
  // Asking for read fails if another open denies read, and asking for write fails if another
  // denies write. Refusing read sharing fails if another open already reads, and likewise for
  // write. Delete sharing is only recorded here; DeletePath checks it.
  bool conflict = !made && (((access & kAccessRead) && HeldByOther(fd, lockbyte::kDeniesRead)) ||
                            ((access & kAccessWrite) && HeldByOther(fd, lockbyte::kDeniesWrite)) ||
                            (!(share & kShareRead) && HeldByOther(fd, lockbyte::kHasRead)) ||
                            (!(share & kShareWrite) && HeldByOther(fd, lockbyte::kHasWrite)));
  if (conflict) {
    close(fd);
    return Fail(kErrSharingViolation);
  }
  // bit turns a lock byte into its mask, so kDeniesWrite gives 8. Read access with no sharing at
  // all sets kHasRead, kDeniesRead, kDeniesWrite and kDeniesDelete, for a mask of 0b11101.
  auto bit = [](bool set, off_t byte) { return set ? 1u << (byte - lockbyte::kBase) : 0u; };
  const unsigned bytes = bit(access & kAccessRead, lockbyte::kHasRead) | bit(access & kAccessWrite, lockbyte::kHasWrite) |
                         bit(!(share & kShareRead), lockbyte::kDeniesRead) |
                         bit(!(share & kShareWrite), lockbyte::kDeniesWrite) |
                         bit(!(share & kShareDelete), lockbyte::kDeniesDelete);
  // Any failure to take the locks is reported as a sharing violation, and closing the descriptor
  // drops any runs already taken.
  if (!Hold(fd, bytes)) {
    close(fd);
    return Fail(kErrSharingViolation);
  }
  // Create-always empties a file that was there. A file just made, or one already
  // empty, is left alone: cutting a file to nothing makes ext4 flush it at close.
  if (disposition == Disposition::kCreateAlways && !made && !(known && st.st_size == 0) &&
      ftruncate(fd, 0) != 0) {
    // errno is saved before close can change it.
    int err = errno;
    close(fd);
    return Fail(ErrorFromErrno(err));
  }
  *out = fd;
  // On success the last error is kErrAlreadyExists when open-always or create-always found the
  // file, and 0 otherwise.
  SetError(existed ? uint32_t{kErrAlreadyExists} : 0u);
  return true;
}

bool CloseFile(Handle file) {
  // The seam is taken first but the close still happens, so an injected fault reports failure
  // without leaking the descriptor; a negative handle fails without a close.
  bool injected = Injected();
  if (file < 0) return Fail(kErrInvalidHandle);
  if (close(static_cast<int>(file)) != 0) return FailErrno();
  return injected ? InjectedFailure() : true;
}

bool GetFileSize(Handle file, uint64_t* size) {
  if (Injected()) return InjectedFailure();
  struct stat st;
  if (fstat(static_cast<int>(file), &st) != 0) return FailErrno();
  *size = static_cast<uint64_t>(st.st_size);
  return true;
}

bool ReadFile(Handle file, void* buffer, uint32_t count, uint32_t* done) {
  *done = 0;
  // A short fault shrinks count by one. The loop then runs until count bytes arrive or end of file
  // is reached, so EINTR or a partial kernel read does not end the call. Reaching the end returns
  // true with done below count.
  if (!seam::TransferAllowed(seam::TakeFileFault(), &count)) return InjectedFailure();
  auto* p = static_cast<uint8_t*>(buffer);
  while (*done < count) {
    ssize_t n = read(static_cast<int>(file), p + *done, count - *done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FailErrno();
    }
    if (n == 0) break;
    *done += static_cast<uint32_t>(n);
  }
  return true;
}

bool ReadFileAt(Handle file, uint64_t offset, void* buffer, uint32_t count, uint32_t* done) {
  *done = 0;
  if (!seam::TransferAllowed(seam::TakeFileFault(), &count)) return InjectedFailure();
  // An offset past INT64_MAX cannot be an off_t. Each retry reads at offset + done, so the
  // descriptor's own position is never used.
  if (offset > static_cast<uint64_t>(INT64_MAX)) return Fail(kErrInvalidParameter);
  auto* p = static_cast<uint8_t*>(buffer);
  while (*done < count) {
    ssize_t n = pread(static_cast<int>(file), p + *done, count - *done, static_cast<off_t>(offset + *done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return FailErrno();
    }
    if (n == 0) break;
    *done += static_cast<uint32_t>(n);
  }
  return true;
}

// This keeps writing until all bytes are stored; done counts what got in even when a later write
// fails.
static bool WriteBytes(int fd, const uint8_t* p, uint32_t count, uint32_t* done) {
  while (*done < count) {
    ssize_t n = write(fd, p + *done, count - *done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FailErrno();
    }
    *done += static_cast<uint32_t>(n);
  }
  return true;
}

bool WriteFile(Handle file, const void* buffer, uint32_t count, uint32_t* done) {
  *done = 0;
  seam::Injected fault = seam::TakeFileFault();
  auto* p = static_cast<const uint8_t*>(buffer);
  // A crash write stores its share of the bytes, ignores any error, and then always fails. For
  // example, a count of 10 with kSome writes 5 bytes and reports failure with done at 5.
  if (fault == seam::Injected::kCrash) {
    // The process dies in this write: what it stored so far stays in the file.
    WriteBytes(static_cast<int>(file), p, seam::CrashStoredBytes(count), done);
    return InjectedFailure();
  }
  if (!seam::TransferAllowed(fault, &count)) return InjectedFailure();
  return WriteBytes(static_cast<int>(file), p, count, done);
}

bool SeekFile(Handle file, int64_t offset, Origin origin, uint64_t* position) {
  if (Injected()) return InjectedFailure();
  int whence = origin == Origin::kBegin ? SEEK_SET : origin == Origin::kCurrent ? SEEK_CUR : SEEK_END;
  off_t r = lseek(static_cast<int>(file), offset, whence);
  // Any lseek error, a negative resulting position included, becomes kErrInvalidParameter;
  // position may be null.
  if (r < 0) return Fail(kErrInvalidParameter);
  if (position) *position = static_cast<uint64_t>(r);
  return true;
}

bool TruncateFile(Handle file) {
  if (Injected()) return InjectedFailure();
  int fd = static_cast<int>(file);
  if (FindMapped(fd, false)) return Fail(kErrUserMappedFile);  // a mapping of the file is open
  // The current position comes from a zero-length relative seek.
  off_t pos = lseek(fd, 0, SEEK_CUR);
  if (pos < 0 || ftruncate(fd, pos) != 0) return FailErrno();
  return true;
}

// This is the Unix epoch counted in file-time units.
static constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;

bool GetFileLastWriteTime(Handle file, uint64_t* fileTime) {
  if (Injected()) return InjectedFailure();
  struct stat st;
  if (fstat(static_cast<int>(file), &st) != 0) return FailErrno();
  *fileTime = kUnixEpochAsFileTime + static_cast<uint64_t>(st.st_mtim.tv_sec) * 10000000ULL +
              static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100;
  return true;
}

bool SetFileLastWriteTime(Handle file, uint64_t fileTime) {
  if (Injected()) return InjectedFailure();
  // Subtracting unsigned and then casting makes times before the Unix epoch negative. Division
  // truncates toward zero, so a negative remainder borrows a second. For example, rel = -5 gives
  // sec -1 and tv_nsec 999,999,500.
  int64_t rel = static_cast<int64_t>(fileTime - kUnixEpochAsFileTime);
  struct timespec times[2];
  times[0].tv_sec = 0;
  // UTIME_OMIT keeps the access time; only the modification time changes.
  times[0].tv_nsec = UTIME_OMIT;
  int64_t sec = rel / 10000000;
  int64_t rem = rel % 10000000;
  if (rem < 0) {
    rem += 10000000;
    sec -= 1;
  }
  times[1].tv_sec = sec;
  times[1].tv_nsec = rem * 100;
  if (futimens(static_cast<int>(file), times) != 0) return FailErrno();
  return true;
}

bool CreateMapping(Handle file, bool writable, Handle* mapping) {
  *mapping = kNoHandle;
  if (Injected()) return InjectedFailure();
  int fd = static_cast<int>(file);
  struct stat st;
  if (fstat(fd, &st) != 0) return FailErrno();
  if (st.st_size == 0) return Fail(kErrFileInvalid);  // a 0-byte file cannot be mapped
  // A writable mapping needs a descriptor opened for writing, which is read from its status flags.
  if (writable && (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) return Fail(kErrAccessDenied);
  // The slot is claimed before the allocation. If a later step fails, its count stays 0, so the
  // slot is still free.
  MappedFile* tracked = FindMapped(fd, true);
  if (!tracked) return Fail(kErrNotEnoughMemory);
  auto* m = new (std::nothrow) Mapping;
  if (!m) return Fail(kErrNotEnoughMemory);
  m->fd = dup(fd);
  if (m->fd < 0) {
    delete m;
    return FailErrno();
  }
  m->size = static_cast<size_t>(st.st_size);
  m->writable = writable;
  m->tracked = tracked;
  // The count rises only once the handle is sure to be returned; TruncateFile refuses while it is
  // above 0.
  tracked->count += 1;
  *mapping = reinterpret_cast<Handle>(m);
  return true;
}

bool MapView(Handle mapping, bool writable, uint8_t** view) {
  *view = nullptr;
  if (Injected()) return InjectedFailure();
  auto* m = reinterpret_cast<Mapping*>(mapping);
  if (!m) return Fail(kErrInvalidHandle);
  if (writable && !m->writable) return Fail(kErrAccessDenied);
  // Each view maps the whole file from offset 0 with MAP_SHARED, so writes reach the file; the
  // length is the size at CreateMapping.
  void* p = mmap(nullptr, m->size, PROT_READ | (writable ? PROT_WRITE : 0), MAP_SHARED, m->fd, 0);
  if (p == MAP_FAILED) return FailErrno();
  *view = static_cast<uint8_t*>(p);
  return true;
}

bool UnmapView(Handle mapping, uint8_t* view) {
  bool injected = Injected();
  auto* m = reinterpret_cast<Mapping*>(mapping);
  if (!m || !view) return Fail(kErrInvalidParameter);
  // munmap needs the length, which comes from the mapping, so a view must be unmapped with the
  // mapping it came from.
  if (munmap(view, m->size) != 0) return FailErrno();
  return injected ? InjectedFailure() : true;
}

bool CloseMapping(Handle mapping) {
  bool injected = Injected();
  auto* m = reinterpret_cast<Mapping*>(mapping);
  if (!m || mapping == kNoHandle) return Fail(kErrInvalidHandle);
  // The count is released and the handle freed even when close fails, so the handle is invalid
  // afterwards in every case.
  m->tracked->count -= 1;
  bool ok = close(m->fd) == 0;
  delete m;
  if (!ok) return FailErrno();
  return injected ? InjectedFailure() : true;
}

bool DeletePath(const char* path) {
  if (Injected()) return InjectedFailure();
  NativePath native(path);
  if (!native.ok()) return Fail(kErrPathNotFound);
  struct stat st;
  // lstat judges a link by itself rather than its target, and a directory is refused with access
  // denied.
  if (lstat(native.c_str(), &st) != 0) return FailErrno();
  if (S_ISDIR(st.st_mode)) return Fail(kErrAccessDenied);
  // The delete-sharing check needs a descriptor; if the file cannot be opened, the check is
  // skipped and unlink decides.
  int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    bool busy = HeldByOther(fd, lockbyte::kDeniesDelete);
    close(fd);
    if (busy) return Fail(kErrSharingViolation);
  }
  if (unlink(native.c_str()) != 0) return FailErrno();
  return true;
}

bool RemoveDir(const char* path) {
  if (Injected()) return InjectedFailure();
  NativePath native(path);
  if (!native.ok()) return Fail(kErrPathNotFound);
  if (rmdir(native.c_str()) != 0) return FailErrno();
  return true;
}

bool MakeDir(const char* path) {
  if (Injected()) return InjectedFailure();
  NativePath native(path);
  if (!native.ok()) return Fail(kErrPathNotFound);
  if (mkdir(native.c_str(), 0755) != 0) {
    // EEXIST gives kErrAlreadyExists here rather than kErrFileExists, and a missing parent gives
    // kErrPathNotFound.
    if (errno == EEXIST) return Fail(kErrAlreadyExists);
    if (errno == ENOENT) return Fail(kErrPathNotFound);
    return FailErrno();
  }
  return true;
}

bool ChangeDir(const char* path) {
  if (Injected()) return InjectedFailure();
  NativePath native(path);
  if (!native.ok()) return Fail(kErrPathNotFound);
  if (chdir(native.c_str()) != 0) return Fail(errno == ENOENT ? kErrPathNotFound : ErrorFromErrno(errno));
  return true;
}

uint32_t CurrentDir(char* buffer, uint32_t size) {
  if (Injected()) {
    SetError(kErrGenFailure);
    return 0;
  }
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) {
    SetError(ErrorFromErrno(errno));
    return 0;
  }
  uint32_t n = static_cast<uint32_t>(strlen(cwd));
  // With a working folder of "/tmp" and a size of 4, this returns 5 (the size needed with its NUL)
  // and writes nothing. With a size of 5, it copies and returns 4. Failure returns 0.
  if (n + 1 > size) return n + 1;
  memcpy(buffer, cwd, n + 1);
  return n;
}

uint32_t GetAttributes(const char* path) {
  if (Injected()) {
    SetError(kErrGenFailure);
    return kInvalidAttributes;
  }
  NativePath native(path);
  struct stat st;
  if (!native.ok() || stat(native.c_str(), &st) != 0) {
    SetError(native.ok() ? ErrorFromErrno(errno) : kErrPathNotFound);
    return kInvalidAttributes;
  }
  if (S_ISDIR(st.st_mode)) return kAttrDirectory;
  // Only directory, archive and read-only are reported; a file counts as read-only when its owner
  // lacks write permission, whatever this process may do.
  return (st.st_mode & S_IWUSR) ? kAttrArchive : (kAttrArchive | kAttrReadOnly);
}

// Windows wildcard matching, without regard to letter case; "*.*" matches every name.
static bool Matches(const char* pattern, const char* name) {
  // "*.*" would need a dot under plain matching; here it also matches "README".
  if (strcmp(pattern, "*.*") == 0) return true;
  while (*pattern) {
    // A run of stars is skipped, and the rest of the pattern is tried at each later position of
    // name; a trailing star matches anything.
    if (*pattern == '*') {
      while (*pattern == '*') ++pattern;
      if (!*pattern) return true;
      for (const char* s = name; *s; ++s)
        if (Matches(pattern, s)) return true;
      return false;
    }
    if (!*name) return false;
    if (*pattern != '?') {
      unsigned char a = static_cast<unsigned char>(*pattern), b = static_cast<unsigned char>(*name);
      // Case is folded for ASCII only, so "*.TXT" matches "a.txt"; bytes of 128 and up must match
      // exactly.
      if (a != b && !(a < 128 && b < 128 && tolower(a) == tolower(b))) return false;
    }
    ++pattern;
    ++name;
  }
  return *name == 0;
}

static bool NextMatch(Search* s, FindData* data) {
  while (dirent* e = readdir(s->dir)) {
    if (!Matches(s->pattern, e->d_name)) continue;
    size_t n = strlen(e->d_name);
    // Names too long for FindData are skipped without notice.
    if (n >= sizeof data->name) continue;
    memcpy(data->name, e->d_name, n + 1);
    char full[PATH_MAX];
    struct stat st = {};
    // An entry whose full path does not fit, or whose stat fails, keeps the zeroed stat and
    // reports as a 0-byte archive file at the epoch. Times are whole seconds.
    if (snprintf(full, sizeof full, "%s/%s", s->directory, e->d_name) < static_cast<int>(sizeof full))
      stat(full, &st);
    data->attributes = S_ISDIR(st.st_mode) ? kAttrDirectory : kAttrArchive;
    data->size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    data->lastWriteTime = kUnixEpochAsFileTime + static_cast<uint64_t>(st.st_mtim.tv_sec) * 10000000ULL;
    return true;
  }
  return false;
}

bool FindFirst(const char* pattern, FindData* data, Handle* search) {
  *search = kNoHandle;
  if (Injected()) return InjectedFailure();
  NativePath native(pattern);
  if (!native.ok()) return Fail(kErrPathNotFound);
  auto* s = new (std::nothrow) Search;
  if (!s) return Fail(kErrNotEnoughMemory);
  const char* slash = strrchr(native.c_str(), '/');
  const char* name = slash ? slash + 1 : native.c_str();
  if (strlen(name) >= sizeof s->pattern) {
    delete s;
    return Fail(kErrInvalidParameter);
  }
  strcpy(s->pattern, name);
  if (slash) {
    size_t n = slash == native.c_str() ? 1 : static_cast<size_t>(slash - native.c_str());
    memcpy(s->directory, native.c_str(), n);
    s->directory[n] = 0;
  } else {
    strcpy(s->directory, ".");
  }
  s->dir = opendir(s->directory);
  if (!s->dir) {
    delete s;
    return Fail(kErrPathNotFound);
  }
  // No match at all gives kErrFileNotFound, and the search is released, so no handle is returned.
  if (!NextMatch(s, data)) {
    closedir(s->dir);
    delete s;
    return Fail(kErrFileNotFound);
  }
  *search = reinterpret_cast<Handle>(s);
  return true;
}

bool FindNext(Handle search, FindData* data) {
  if (Injected()) return InjectedFailure();
  auto* s = reinterpret_cast<Search*>(search);
  if (!s || search == kNoHandle) return Fail(kErrInvalidHandle);
  // The end of the directory reports kErrNoMoreFiles; the search stays open until FindClose.
  if (!NextMatch(s, data)) return Fail(kErrNoMoreFiles);
  return true;
}

bool FindClose(Handle search) {
  bool injected = Injected();
  auto* s = reinterpret_cast<Search*>(search);
  if (!s || search == kNoHandle) return Fail(kErrInvalidHandle);
  // closedir and delete run even when the seam injects a failure.
  closedir(s->dir);
  delete s;
  return injected ? InjectedFailure() : true;
}

}  // namespace plat
