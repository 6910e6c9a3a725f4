#include "tape/read/tape_detect.h"

#include "common/bytes.h"
#include "common/utf.h"
#include "platform/file.h"
#include "tape/format/tape_format.h"
#include "tape/read/tape_image.h"
#include "tape/read/tape_window.h"

namespace ox::tape {

namespace {

struct OpenedFile {
  plat::Handle handle = plat::kNoHandle;
  ~OpenedFile() {
    if (handle != plat::kNoHandle) plat::CloseFile(handle);
  }
};

// Whether the blocks of the tape walk to its end, each header block sound and followed
// by the block it may own.
bool BlocksWalkToTheEnd(TapeWindow& tape) {
  const uint64_t size = tape.size();
  uint64_t pos = 0;
  while (pos != size) {
    if (pos + 4 > size) return false;
    const uint8_t* block = tape.At(pos, 3);  // the length word and the flag
    if (!block || ReadU16(block) < 2) return false;
    uint32_t length = ReadU16(block);
    if (block[2] == kHeaderFlag && length == kHeaderBlockLength) {
      if (pos + kHeaderBlockBytes > size || !(block = tape.At(pos, kHeaderBlockBytes)) ||
          !TapeSumIsZero(block + 2, kHeaderBlockLength))
        return false;
      pos += kHeaderBlockBytes;
      // A header block needs a block after it; another header's block stays its own.
      if (pos + 4 > size || !(block = tape.At(pos, 3)) || ReadU16(block) < 2) return false;
      if (block[2] == kHeaderFlag) continue;
      length = ReadU16(block);
    }
    pos += length + 2;
    if (pos > size) return false;
  }
  return true;
}

}  // namespace

bool TapeHoldsSomething(const char* path) {
  // The limits of the reading open: its path, its sharing, its sizes.
  if (!path || !PathFits(path)) return false;
  OpenedFile file;
  uint64_t size;
  if (!plat::OpenFile(path, plat::kAccessRead, plat::kShareRead, plat::Disposition::kOpenExisting, plat::kHintNone,
                      &file.handle) ||
      !plat::GetFileSize(file.handle, &size) || size == 0 || size >= kMaxImageBytes)
    return false;
  TapeWindow tape(file.handle, static_cast<uint32_t>(size));
  return tape.Open().ok() && BlocksWalkToTheEnd(tape);
}

}  // namespace ox::tape
