// A growable array of small plain records in one contiguous block: the listed entries
// of an opened image, a million of them without a heap block each.
#pragma once
#include <cstdint>

#include "common/base/growable_array.h"
#include "common/base/status.h"

namespace ox {

template <class T>
class EntryArray {
 public:
  // Appends a zeroed record and points *out at it (valid until the next append).
  Status Append(T** out) {
    if (items_.full()) OX_TRY(Grow(items_.count() + 1ULL));
    *out = &items_.PushZeroed();
    return Success();
  }
  // Appends `n` records that the caller fills and points *out at the first.
  Status AppendRun(uint32_t n, T** out) {
    if (items_.capacity() - items_.count() < n) OX_TRY(Grow(static_cast<uint64_t>(items_.count()) + n));
    *out = items_.PushRun(n);
    return Success();
  }
  // Room for `n` records in all, so that appending up to there moves nothing.
  Status Reserve(uint32_t n) { return n > items_.capacity() ? Grow(n) : Success(); }
  void Free() { items_.Free(); }

  uint32_t count() const { return items_.count(); }
  T* data() { return items_.data(); }
  T& operator[](uint32_t i) { return items_[i]; }
  const T& operator[](uint32_t i) const { return items_[i]; }

 private:
  Status Grow(uint64_t needed) {
    const uint32_t capacity = items_.capacity();
    uint64_t wanted = capacity < 64 ? 64 : 2ULL * capacity;
    if (wanted < needed) wanted = needed;
    if (wanted > 0xFFFFFFFFu / sizeof(T)) wanted = 0xFFFFFFFFu / sizeof(T);
    if (wanted < needed || wanted <= capacity) return OutOfMemory();
    return items_.Resize(static_cast<uint32_t>(wanted));
  }

  GrowableArray<T> items_;
};

}  // namespace ox
