// A growable array of small plain records in one contiguous block: the listed entries
// of an opened image, a million of them without a heap block each.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "common/alloc.h"
#include "common/status.h"

namespace ox {

template <class T>
class EntryArray {
  static_assert(std::is_trivially_copyable_v<T>, "entries are moved as bytes");

 public:
  EntryArray() = default;
  EntryArray(const EntryArray&) = delete;
  EntryArray& operator=(const EntryArray&) = delete;
  ~EntryArray() { Free(); }

  // Appends a zeroed record and points *out at it (valid until the next append).
  Status Append(T** out) {
    if (count_ == capacity_) OX_TRY(Grow());
    T* item = items_ + count_++;
    memset(static_cast<void*>(item), 0, sizeof(T));
    *out = item;
    return Success();
  }
  void Free() {
    Release(std::exchange(items_, nullptr));
    count_ = capacity_ = 0;
  }

  uint32_t count() const { return count_; }
  T& operator[](uint32_t i) { return items_[i]; }
  const T& operator[](uint32_t i) const { return items_[i]; }

 private:
  Status Grow() {
    // Half again each time: the copy's peak stays near the final size.
    uint64_t wanted = capacity_ < 64 ? 64 : capacity_ + capacity_ / 2;
    if (wanted > 0xFFFFFFFFu / sizeof(T)) wanted = 0xFFFFFFFFu / sizeof(T);
    if (wanted <= capacity_) return OutOfMemory();
    auto* grown = static_cast<T*>(Allocate(static_cast<size_t>(wanted) * sizeof(T)));
    if (!grown) return OutOfMemory();
    if (count_) memcpy(static_cast<void*>(grown), items_, static_cast<size_t>(count_) * sizeof(T));
    Release(items_);
    items_ = grown;
    capacity_ = static_cast<uint32_t>(wanted);
    return Success();
  }

  T* items_ = nullptr;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
};

}  // namespace ox
