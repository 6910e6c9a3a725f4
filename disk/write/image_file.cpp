/*
 * Implements the buffer life of WritableImage. Open, CheckFileSize, AllocateBuffer and ReadAll
 * load the image into bytes_ and keep a copy in original_. Callers then change bytes_, and
 * WriteAll hands the copy to the replacing write before writing and committing the buffer. The
 * destructor closes the file and frees both blocks.
 */
#include "disk/write/image_file.h"

#include <cstring>

#include "common/base/alloc.h"
#include "disk/image/layout.h"

namespace ox::disk {

WritableImage::~WritableImage() {
  Close();
  Release(bytes_);
  Release(original_);
}

Status WritableImage::Open(const char* path, plat::Disposition disposition) {
  return file_.Open(path, disposition);
}

Status WritableImage::CheckFileSize() const {
  // Tested first, so a size of 2 GiB or more gets the open error rather than the format one.
  if (fileSize() >= 0x80000000ULL) return HostCode(kHostEOpen);
  if (fileSize() > kMaxImageSize) return HostCode(kHostUnknownFormat);
  return Success();
}

Status WritableImage::AllocateBuffer(uint32_t size) {
  Release(bytes_);
  bytes_ = static_cast<uint8_t*>(Allocate(size));
  size_ = bytes_ ? size : 0;
  return bytes_ ? Success() : OutOfMemory();
}

Status WritableImage::Resize(uint32_t size) {
  if (size <= size_) {  // the block stays as it is
    size_ = size;
    return Success();
  }
  auto* grown = static_cast<uint8_t*>(Reallocate(bytes_, size ? size : 1));
  if (!grown) return OutOfMemory();
  memset(grown + size_, 0, size - size_);
  bytes_ = grown;
  size_ = size;
  return Success();
}

Status WritableImage::ReadAll() {
  uint32_t done = 0;
  if (!plat::ReadFile(file_.image(), bytes_, size_, &done) || done != size_) return HostCode(kHostERead);
  // Kept until the final write has succeeded, to be written back if it fails over the image.
  Release(original_);
  original_ = static_cast<uint8_t*>(Allocate(size_));
  if (!original_) return OutOfMemory();
  memcpy(original_, bytes_, size_);
  originalSize_ = size_;
  return Success();
}

Status WritableImage::WriteAll() {
  // The copy is registered before the write, so a failed write over the image can put the old
  // bytes back.
  file_.KeepForUndo(original_, originalSize_);
  OX_TRY(file_.Write(bytes_, size_));
  return file_.Commit();
}

void WritableImage::Close() { file_.Close(); }

}  // namespace ox::disk
