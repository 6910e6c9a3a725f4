// The bytes of a tape at the offsets a reader asks for: from memory, or read from the
// file through a window of 64 KiB. A listing needs only a few bytes at the start of each
// block, so a tape of large blocks is listed by reading those, not by touching every
// page of a mapped view (which costs a fault for each page it reaches); blocks read in
// tape order come from the window, not from one read each.
#pragma once
#include <cstdint>

#include "common/base/alloc.h"
#include "common/base/status.h"
#include "platform/file.h"

namespace ox::tape {

class TapeWindow {
 public:
  // What At() may ask for at once: a block of the plain format has at most 65535 bytes
  // after its length word. Larger blocks are read whole through Fetch().
  static constexpr uint32_t kWindowBytes = 65536;

  TapeWindow() = default;
  // Over `size` bytes in memory.
  TapeWindow(const uint8_t* bytes, uint32_t size) : bytes_(bytes), size_(size) {}
  // Over the first `size` bytes of a file: Open makes the window's buffer.
  TapeWindow(plat::Handle file, uint32_t size) : file_(file), size_(size) {}
  Status Open();

  uint32_t size() const { return size_; }
  // The n bytes (at most kWindowBytes) from pos on, valid until the next call; nullptr
  // when they cannot be read. The caller keeps pos + n within the size.
  const uint8_t* At(uint64_t pos, uint32_t n) {
    if (bytes_) return bytes_ + pos;
    if (pos >= start_ && pos + n <= start_ + filled_) return buffer_.get() + (pos - start_);
    return Refill(pos, n);
  }
  // The n bytes from pos on, of any count within the size: the window grows to hold
  // them. Out of memory, or a read error when they cannot be read.
  Status Fetch(uint64_t pos, uint32_t n, const uint8_t** out);

 private:
  const uint8_t* Refill(uint64_t pos, uint32_t n);

  const uint8_t* bytes_ = nullptr;
  plat::Handle file_ = plat::kNoHandle;
  uint32_t size_ = 0;
  HeapBlock<uint8_t> buffer_;
  uint32_t capacity_ = 0;  // bytes of buffer_
  uint64_t start_ = 0;     // file offset of buffer_[0]
  uint32_t filled_ = 0;    // bytes of the buffer read
};

}  // namespace ox::tape
