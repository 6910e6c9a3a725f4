#include "common/writing/replacing_write.h"

#include <cstdio>
#include <cstring>

#include "platform/folder_access.h"

namespace ox {

namespace {

constexpr const char kMark[] = ".oxwen";
constexpr const char kSuffix[] = ".tmp";
constexpr uint32_t kMaxNewNames = 16;  // "<image>.oxwen.tmp", then "-2" to "-16"
// Small enough that its pages cost little to touch: a copy is bound by the system's calls.
constexpr uint32_t kChunkBytes = 128u << 10;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Where the file name starts in a path.
const char* NameOf(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (IsSeparator(*p)) name = p + 1;
  return name;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithIgnoringCase(const char* text, const char* start, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!text[i] || Lower(text[i]) != Lower(start[i])) return false;
  return true;
}

}  // namespace

bool IsReplacementName(const char* imageName, const char* name) {
  const size_t n = strlen(imageName);
  if (n == 0 || !StartsWithIgnoringCase(name, imageName, n)) return false;
  const char* p = name + n;
  if (!StartsWithIgnoringCase(p, kMark, sizeof kMark - 1)) return false;
  p += sizeof kMark - 1;
  if (*p == '-') {
    int digits = 0;
    while (p[1 + digits] >= '0' && p[1 + digits] <= '9') ++digits;
    if (digits < 1 || digits > 2) return false;
    p += 1 + digits;
  }
  return strlen(p) == sizeof kSuffix - 1 && StartsWithIgnoringCase(p, kSuffix, sizeof kSuffix - 1);
}

Status ReplacingWrite::Open(const char* path, plat::Disposition disposition) {
  Close();
  if (!plat::OpenFile(path, plat::kAccessRead | plat::kAccessWrite, plat::kShareNone, disposition, 0, &image_))
    return HostCode(kHostEOpen);
  existed_ = disposition == plat::Disposition::kOpenExisting || plat::LastError() == plat::kErrAlreadyExists;
  if (!plat::GetFileSize(image_, &imageSize_)) return HostCode(kHostEOpen);
  if (plat::ResolvedFilePath(path, image_, target_, sizeof target_)) replaceable_ = true;
  // A full path too long for the system's calls: the write goes over the image.
  else if (plat::LastError() != plat::kErrNameTooLong) return HostCode(kHostEOpen);
  // Tests make every folder read-only through this seam, as it is for settings.
  if (replaceable_ && !plat::seam::FoldersReadOnly()) RemoveLeftovers();
  return Success();
}

void ReplacingWrite::RemoveLeftovers() {
  const char* name = NameOf(target_);
  const size_t folderLength = static_cast<size_t>(name - target_);
  char pattern[plat::kMaxPathLength + 1];
  int n = snprintf(pattern, sizeof pattern, "%s%s*%s", target_, kMark, kSuffix);
  if (n < 0 || static_cast<size_t>(n) >= sizeof pattern) return;
  plat::FindData found;
  plat::Handle search;
  if (!plat::FindFirst(pattern, &found, &search)) return;
  do {
    // The pattern's wildcards would also take names that only look alike.
    if ((found.attributes & plat::kAttrDirectory) || !IsReplacementName(name, found.name)) continue;
    char leftover[plat::kMaxPathLength + 1];
    if (folderLength + strlen(found.name) >= sizeof leftover) continue;
    memcpy(leftover, target_, folderLength);
    strcpy(leftover + folderLength, found.name);
    // One that another write holds open stays: it is that write's own.
    plat::DeletePath(leftover);
  } while (plat::FindNext(search, &found));
  plat::FindClose(search);
}

Status ReplacingWrite::Begin() {
  if (begun_) return new_ != plat::kNoHandle || inPlace_ ? Success() : HostCode(kHostEWrite);
  if (image_ == plat::kNoHandle) return HostCode(kHostEWrite);
  begun_ = true;
  if (!replaceable_ || plat::seam::FoldersReadOnly()) {
    inPlace_ = true;
    return Success();
  }
  for (uint32_t k = 1; k <= kMaxNewNames; ++k) {
    int n = k == 1 ? snprintf(newPath_, sizeof newPath_, "%s%s%s", target_, kMark, kSuffix)
                   : snprintf(newPath_, sizeof newPath_, "%s%s-%u%s", target_, kMark, k, kSuffix);
    if (n < 0 || static_cast<size_t>(n) >= sizeof newPath_) {  // too long for the system: in place
      newPath_[0] = 0;
      inPlace_ = true;
      return Success();
    }
    if (plat::OpenFile(newPath_, plat::kAccessRead | plat::kAccessWrite, plat::kShareNone,
                       plat::Disposition::kCreateNew, 0, &new_)) {
      made_ = true;
      // Before any byte: the image's bytes never sit in a file that more may read.
      if (plat::TakeOverFileMode(image_, new_)) return Success();
      plat::CloseFile(new_);  // the next call fails as this one did; Close removes the file
      new_ = plat::kNoHandle;
      return HostCode(kHostEWrite);
    }
    const uint32_t error = plat::LastError();
    if (error == plat::kErrAccessDenied) {  // the folder refuses new files
      newPath_[0] = 0;
      inPlace_ = true;
      return Success();
    }
    if (error != plat::kErrFileExists && error != plat::kErrAlreadyExists) break;
  }
  // Every name is held by files that cannot be removed, or the file cannot be made.
  newPath_[0] = 0;
  return HostCode(kHostEWrite);
}

plat::Handle ReplacingWrite::output() {
  reposition_ = true;
  return inPlace_ ? image_ : new_;
}

bool ReplacingWrite::WriteAt(uint64_t offset, const void* bytes, uint32_t count) {
  const plat::Handle out = inPlace_ ? image_ : new_;
  if (inPlace_ || reposition_) {
    if (!plat::SeekFile(out, static_cast<int64_t>(offset), plat::Origin::kBegin, nullptr)) return false;
    reposition_ = false;
  }
  if (inPlace_ && offset < changedFrom_) changedFrom_ = offset;
  uint32_t done = 0;
  return count == 0 || (plat::WriteFile(out, bytes, count, &done) && done == count);
}

Status ReplacingWrite::Write(const void* bytes, uint32_t count) {
  OX_TRY(Begin());
  if (count == 0) return Success();
  if (!WriteAt(written_, bytes, count)) return HostCode(kHostEWrite);
  written_ += count;
  return Success();
}

Status ReplacingWrite::CopyFromImage(uint64_t offset, uint64_t count) {
  OX_TRY(Begin());
  if (offset > imageSize_ || count > imageSize_ - offset) return HostCode(kHostERead);
  if (inPlace_ && offset == written_) {
    written_ += count;  // already where it belongs
    return Success();
  }
  if (inPlace_ && offset < written_) return HostCode(kHostEWrite);
  if (count == 0) return Success();
  if (!chunk_) {
    chunk_.reset(static_cast<uint8_t*>(Allocate(kChunkBytes)));
    if (!chunk_) return OutOfMemory();
  }
  // In place the bytes move towards the start, so each chunk is read before it is overwritten.
  for (uint64_t at = 0; at < count;) {
    const uint32_t n = count - at < kChunkBytes ? static_cast<uint32_t>(count - at) : kChunkBytes;
    uint32_t got = 0;
    if (!plat::ReadFileAt(image_, offset + at, chunk_.get(), n, &got) || got != n) return HostCode(kHostERead);
    if (inPlace_) reposition_ = true;
    if (!WriteAt(written_, chunk_.get(), n)) return HostCode(kHostEWrite);
    written_ += n;
    at += n;
  }
  return Success();
}

void ReplacingWrite::KeepForUndo(const uint8_t* bytes, uint64_t size) {
  undo_ = bytes;
  undoSize_ = size;
}

void ReplacingWrite::Undo() {
  if (changedFrom_ == UINT64_MAX) return;  // nothing of the image was overwritten
  if (changedFrom_ < imageSize_) {
    if (!undo_ || undoSize_ != imageSize_) return;  // nothing to put back with
    uint64_t at = 0;
    while (at < imageSize_) {
      const uint32_t n = imageSize_ - at < kChunkBytes ? static_cast<uint32_t>(imageSize_ - at) : kChunkBytes;
      if (!WriteAt(at, undo_ + at, n)) return;
      at += n;
    }
  }
  if (plat::SeekFile(image_, static_cast<int64_t>(imageSize_), plat::Origin::kBegin, nullptr))
    plat::TruncateFile(image_);
}

Status ReplacingWrite::Commit() {
  OX_TRY(Begin());
  if (inPlace_) {
    bool ok = written_ >= imageSize_ ||
              (plat::SeekFile(image_, static_cast<int64_t>(written_), plat::Origin::kBegin, nullptr) &&
               plat::TruncateFile(image_));
    if (!ok || !plat::FlushFile(image_)) return HostCode(kHostEWrite);  // Close puts back what it can
    committed_ = true;
    plat::CloseFile(image_);  // what it wrote is flushed: a failed release loses nothing
    image_ = plat::kNoHandle;
    return Success();
  }
  if (!plat::FlushFile(new_)) return HostCode(kHostEWrite);
  // Both files are closed by the replacement, whatever it gives.
  if (!plat::ReplaceWithFile(&image_, target_, &new_, newPath_)) return HostCode(kHostEWrite);
  committed_ = true;
  if (!plat::FlushFolderOf(target_)) return HostCode(kHostEWrite);
  return Success();
}

void ReplacingWrite::Close() {
  if (new_ != plat::kNoHandle) plat::CloseFile(new_);
  if (made_ && !committed_) plat::DeletePath(newPath_);
  if (inPlace_ && !committed_ && image_ != plat::kNoHandle) Undo();
  if (image_ != plat::kNoHandle) plat::CloseFile(image_);
  image_ = new_ = plat::kNoHandle;
  imageSize_ = written_ = 0;
  existed_ = replaceable_ = begun_ = inPlace_ = made_ = committed_ = reposition_ = false;
  changedFrom_ = UINT64_MAX;
  undo_ = nullptr;
  undoSize_ = 0;
  target_[0] = newPath_[0] = 0;
}

}  // namespace ox
