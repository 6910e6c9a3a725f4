// A growable array of small plain records in one contiguous block: the listed entries
// of an opened image, a million of them without a heap block each.
#pragma once
#include <cstdint>

#include "common/growable_array.h"
#include "common/status.h"

namespace ox {

template <class T>
class EntryArray {
 public:
  // Appends a zeroed record and points *out at it (valid until the next append).
  Status Append(T** out) {
    if (items_.full()) OX_TRY(Grow());
    *out = &items_.PushZeroed();
    return Success();
  }
  void Free() { items_.Free(); }

  uint32_t count() const { return items_.count(); }
  T& operator[](uint32_t i) { return items_[i]; }
  const T& operator[](uint32_t i) const { return items_[i]; }

 private:
  Status Grow() {
    const uint32_t capacity = items_.capacity();
    uint64_t wanted = capacity < 64 ? 64 : 2ULL * capacity;
    if (wanted > 0xFFFFFFFFu / sizeof(T)) wanted = 0xFFFFFFFFu / sizeof(T);
    if (wanted <= capacity) return OutOfMemory();
    return items_.Resize(static_cast<uint32_t>(wanted));
  }

  GrowableArray<T> items_;
};

}  // namespace ox
