#include "disk/write/image_file.h"

#include <cstring>

#include "common/alloc.h"
#include "disk/image/layout.h"

namespace ox::disk {

WritableImage::~WritableImage() {
  Close();
  Release(bytes_);
  Release(original_);
}

Status WritableImage::Open(const char* path, plat::Disposition disposition) {
  if (!plat::OpenFile(path, plat::kAccessRead | plat::kAccessWrite, plat::kShareNone, disposition, 0, &file_) ||
      !plat::GetFileSize(file_, &fileSize_))
    return HostCode(kHostEOpen);
  return Success();
}

Status WritableImage::CheckFileSize() const {
  if (fileSize_ >= 0x80000000ULL) return HostCode(kHostEOpen);
  if (fileSize_ > kMaxImageSize) return HostCode(kHostUnknownFormat);
  return Success();
}

Status WritableImage::AllocateBuffer(uint32_t size) {
  Release(bytes_);
  bytes_ = static_cast<uint8_t*>(Allocate(size));
  size_ = bytes_ ? size : 0;
  return bytes_ ? Success() : OutOfMemory();
}

Status WritableImage::ReadAll() {
  uint32_t done = 0;
  if (!plat::ReadFile(file_, bytes_, size_, &done) || done != size_) return HostCode(kHostERead);
  // Kept until the final write has succeeded, to be written back if it does not.
  Release(original_);
  original_ = static_cast<uint8_t*>(Allocate(size_));
  if (!original_) return OutOfMemory();
  memcpy(original_, bytes_, size_);
  originalSize_ = size_;
  return Success();
}

namespace {

bool WriteFrom0(plat::Handle file, const uint8_t* bytes, uint32_t size) {
  uint32_t done = 0;
  return plat::SeekFile(file, 0, plat::Origin::kBegin, nullptr) &&
         (size == 0 || (plat::WriteFile(file, bytes, size, &done) && done == size));
}

}  // namespace

Status WritableImage::WriteAll() {
  if (WriteFrom0(file_, bytes_, size_)) return Success();
  // A write that failed part way leaves the file half new: the old bytes go back (a
  // file that was empty is cut back to nothing), and the write error is reported.
  if (WriteFrom0(file_, original_, originalSize_) && size_ > originalSize_ &&
      plat::SeekFile(file_, originalSize_, plat::Origin::kBegin, nullptr))
    plat::TruncateFile(file_);
  return HostCode(kHostEWrite);
}

void WritableImage::Close() {
  if (file_ != plat::kNoHandle) plat::CloseFile(file_);
  file_ = plat::kNoHandle;
}

}  // namespace ox::disk
