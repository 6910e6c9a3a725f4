// A write of an image that puts the new image in place whole or not at all: the complete
// new image goes to a new file beside the image, is flushed to the disk, and then takes
// the image's place in one step of the system. A crash at any moment leaves the old
// image or the new one.
//
// Use: Open the image (held without sharing until the end), read what is needed through
// image(), give the new image's bytes in order with Write and CopyFromImage, then Commit.
// Without a Commit (a failure, a cancel) the image stays as it was and the new file goes.
//
// The new file is named after the image, "<image>.oxwen.tmp" (or "<image>.oxwen-N.tmp"
// when that name is taken), in the image's folder, with the image's mode. Through a
// symbolic link it is made beside the file the link leads to, which it replaces; the link
// stays. A hard link to the image keeps the old file. A new file left by a crash is
// removed by the next write of the same image.
//
// When the folder refuses a new file (a read-only folder, or a path that would be too long)
// but the image itself is writable, the bytes are written over the image instead, as
// writes did before there was a new file: not protected against a crash, but a failure
// reported along the way puts back what it can (see KeepForUndo).
#pragma once
#include <cstddef>
#include <cstdint>

#include "common/base/alloc.h"
#include "common/base/status.h"
#include "platform/file.h"
#include "platform/replace.h"

namespace ox {

class ReplacingWrite {
 public:
  ReplacingWrite() = default;
  ReplacingWrite(const ReplacingWrite&) = delete;
  ReplacingWrite& operator=(const ReplacingWrite&) = delete;
  ~ReplacingWrite() { Close(); }

  // Opens the image for reading and writing without sharing and reads its size: 15 when
  // either fails. kOpenAlways makes a missing file, 0 bytes long. Also takes the image's
  // full path now, since a write may change the current folder before it commits, and
  // removes what a crash left of earlier writes of this image. An object that was closed
  // may be opened again.
  Status Open(const char* path, plat::Disposition disposition);
  plat::Handle image() const { return image_; }
  uint64_t imageSize() const { return imageSize_; }
  // Whether the file was there before Open (always so for kOpenExisting).
  bool existed() const { return existed_; }

  // Makes the new file and gives it the image's mode; 19 when it cannot be made or set.
  // The first Write, CopyFromImage or Commit does this when it was not called.
  Status Begin();
  // After Begin: whether the bytes go over the image itself (the folder refused a new file).
  bool inPlace() const { return inPlace_; }

  // Appends bytes to the new image: 19 when they cannot be written.
  Status Write(const void* bytes, uint32_t count);
  // Appends `count` bytes of the image, from `offset`, to the new image: a whole tape goes
  // in chunks, never in one buffer. 18 when they cannot be read, 19 when they cannot be
  // written, out of memory without the chunk buffer. Give a run of neighbouring bytes in
  // one call. In place, the image's own bytes at their own offset are passed over (a tape
  // that is appended to), and bytes may move towards the start only (a tape that loses
  // entries).
  Status CopyFromImage(uint64_t offset, uint64_t count);
  // Bytes of the new image so far.
  uint64_t written() const { return written_; }
  // After Begin: the file holding the new image so far (the new file, or the image in
  // place), to read back and check before Commit; the next Write positions itself again.
  plat::Handle output();

  // In place only: the image's bytes as they were (imageSize() of them; the caller keeps
  // them), written back when the write fails after it changed bytes of the image. Bytes
  // only appended are cut away again without it.
  void KeepForUndo(const uint8_t* bytes, uint64_t size);

  // Flushes the new image to the disk and puts it in place of the image, then flushes the
  // folder. In place: cuts the image to the bytes written and flushes it. Either way the
  // image is closed after a success. 19 on failure; the image is then as it was, except after a failed flush of the
  // folder, when the new image is already in place.
  Status Commit();
  // Ends without a change (when not committed): the new file is closed and removed; in
  // place, changed bytes are put back as KeepForUndo allows; the image is closed.
  void Close();

 private:
  void RemoveLeftovers();
  bool WriteAt(uint64_t offset, const void* bytes, uint32_t count);
  void Undo();

  plat::Handle image_ = plat::kNoHandle;
  plat::Handle new_ = plat::kNoHandle;
  uint64_t imageSize_ = 0;
  uint64_t written_ = 0;
  bool existed_ = false;
  bool replaceable_ = false;  // the image's full path is known and fits
  bool begun_ = false;
  bool inPlace_ = false;
  bool made_ = false;        // the new file at newPath_ was made by this write
  bool committed_ = false;
  bool reposition_ = false;  // the output's position may have moved since the last write
  uint64_t changedFrom_ = UINT64_MAX;  // in place: the first image byte overwritten
  const uint8_t* undo_ = nullptr;
  uint64_t undoSize_ = 0;
  HeapBlock<uint8_t> chunk_;
  char target_[plat::kMaxPathLength + 1] = {};   // the image's full path, through links
  char newPath_[plat::kMaxPathLength + 1] = {};
};

// Whether `name` (a file name without folder) is the name of a new file of a write of the
// image named `imageName`: "<imageName>.oxwen.tmp" or "<imageName>.oxwen-N.tmp" with N of
// one or two digits; letter case is ignored as Windows does.
bool IsReplacementName(const char* imageName, const char* name);

}  // namespace ox
