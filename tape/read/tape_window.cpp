#include "tape/read/tape_window.h"

namespace ox::tape {

namespace {
// A reader that jumps over a large block reads only this much where it lands.
constexpr uint32_t kLandingBytes = 4096;
}  // namespace

Status TapeWindow::Open() {
  if (bytes_ || buffer_) return Success();
  buffer_.reset(static_cast<uint8_t*>(Allocate(kWindowBytes)));
  return buffer_ ? Success() : OutOfMemory();
}

const uint8_t* TapeWindow::Refill(uint64_t pos, uint32_t n) {
  // Reading on from where the window ends fills it whole; a jump well past it (over a
  // large block) reads a little, as the next block may lie just as far on.
  const bool jumped = pos > start_ + filled_ + kLandingBytes;
  uint64_t want = jumped ? kLandingBytes : kWindowBytes;
  if (want < n) want = n;
  if (want > size_ - pos) want = size_ - pos;
  uint32_t got = 0;
  if (!plat::ReadFileAt(file_, pos, buffer_.get(), static_cast<uint32_t>(want), &got) || got < n) {
    filled_ = 0;
    return nullptr;
  }
  start_ = pos;
  filled_ = got;
  return buffer_.get();
}

}  // namespace ox::tape
