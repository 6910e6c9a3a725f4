#include "tape/format/tape_window.h"

#include <utility>

namespace ox::tape {

namespace {
// A reader that jumps over a large block reads only this much where it lands.
constexpr uint32_t kLandingBytes = 4096;
}  // namespace

Status TapeWindow::Open() {
  if (bytes_ || buffer_) return Success();
  buffer_.reset(static_cast<uint8_t*>(Allocate(kWindowBytes)));
  if (!buffer_) return OutOfMemory();
  capacity_ = kWindowBytes;
  return Success();
}

Status TapeWindow::Fetch(uint64_t pos, uint32_t n, const uint8_t** out) {
  if (!bytes_ && n > capacity_) {
    // Only a block of a few megabytes comes here; the window keeps its size afterwards.
    HeapBlock<uint8_t> larger(static_cast<uint8_t*>(Allocate(n)));
    if (!larger) return OutOfMemory();
    buffer_ = std::move(larger);
    capacity_ = n;
    filled_ = 0;
  }
  *out = At(pos, n);
  return *out ? Success() : HostCode(kHostERead);
}

const uint8_t* TapeWindow::Refill(uint64_t pos, uint32_t n) {
  // Reading on from where the window ends fills it whole; a jump well past it (over a
  // large block) reads a little, as the next block may lie just as far on.
  const bool jumped = pos > start_ + filled_ + kLandingBytes;
  uint64_t want = jumped ? kLandingBytes : capacity_;
  if (want < n) want = n;
  if (want > capacity_) want = capacity_;
  if (want > size_ - pos) want = size_ - pos;
  uint32_t got = 0;
  if (want < n || !plat::ReadFileAt(file_, pos, buffer_.get(), static_cast<uint32_t>(want), &got) || got < n) {
    filled_ = 0;
    return nullptr;
  }
  start_ = pos;
  filled_ = got;
  return buffer_.get();
}

}  // namespace ox::tape
