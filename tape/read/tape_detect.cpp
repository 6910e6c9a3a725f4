#include "tape/read/tape_detect.h"

#include "common/text/utf.h"
#include "platform/file.h"
#include "tape/format/tape_format.h"
#include "tape/read/tape_image.h"

namespace ox::tape {

namespace {

struct OpenedFile {
  plat::Handle handle = plat::kNoHandle;
  ~OpenedFile() {
    if (handle != plat::kNoHandle) plat::CloseFile(handle);
  }
};

// Whether the blocks of the tape walk exactly to its end as a listing walks them, every
// standard header block's checksum sound, and, on a plain tape, no header block last.
bool BlocksWalkToTheEnd(TapeWindow& tape) {
  const TapeFormat* format;
  if (FindTapeFormat(tape, &format).failed()) return false;
  bool headerLast = false;
  TapeBlock block;
  for (uint64_t pos = format->firstBlock; pos < tape.size(); pos = block.end) {
    if (format->readBlock(tape, pos, &block).failed()) return false;
    if (block.role != BlockRole::kData) continue;
    const bool headerShape = block.dataBytes == kHeaderBlockLength;
    const uint8_t* data = tape.At(block.dataAt, headerShape ? kHeaderBlockLength : 1);
    if (!data) return false;
    headerLast = headerShape && data[0] == kHeaderFlag && TapeSumIsZero(data, kHeaderBlockLength);
    if (headerShape && data[0] == kHeaderFlag && block.standardSum && !headerLast) return false;
  }
  return !headerLast || format->headerMayStandAlone;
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
