// The image file as the writing operations hold it: opened for reading and writing
// without sharing for the whole call, copied whole into a heap buffer, changed there,
// and at the end put in place whole as a new file (common/replacing_write.h), or not at all.
#pragma once
#include <cstdint>

#include "common/writing/replacing_write.h"
#include "common/base/status.h"
#include "platform/file.h"

namespace ox::disk {

class WritableImage {
 public:
  WritableImage() = default;
  WritableImage(const WritableImage&) = delete;
  WritableImage& operator=(const WritableImage&) = delete;
  ~WritableImage();

  // Opens the file and reads its size; 15 when either fails. kOpenAlways makes a
  // missing file, 0 bytes long.
  Status Open(const char* path, plat::Disposition disposition);
  uint64_t fileSize() const { return file_.imageSize(); }
  // The reading side's limits, checked before anything is allocated or written:
  // 2 GiB or more cannot be opened (15), more than 64 MiB is no image (14).
  Status CheckFileSize() const;
  // The buffer the image is built or read into; out of memory when it cannot be had.
  Status AllocateBuffer(uint32_t size);
  // Makes the buffer `size` bytes long, keeping its bytes; those added are zeros. Only
  // growing allocates, so a shorter size always succeeds.
  Status Resize(uint32_t size);
  // Reads the whole file into the buffer (18 when it cannot), and keeps a copy of it.
  Status ReadAll();
  // Puts the buffer in place of the image, flushed (19 when it cannot). Where the folder
  // takes no new file it is written at offset 0 instead, and when that fails or writes
  // short, the bytes read before are written back.
  Status WriteAll();
  void Close();

  uint8_t* bytes() const { return bytes_; }
  uint32_t size() const { return size_; }

 private:
  ReplacingWrite file_;
  uint8_t* bytes_ = nullptr;
  uint32_t size_ = 0;
  uint8_t* original_ = nullptr;  // what ReadAll read; none for a new image
  uint32_t originalSize_ = 0;
};

}  // namespace ox::disk
