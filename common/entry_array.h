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
    if (count_ == capacity_) OX_TRY(Grow(count_ + 1ULL));
    T* item = items_ + count_++;
    memset(static_cast<void*>(item), 0, sizeof(T));
    *out = item;
    return Success();
  }
  // Appends `n` records that the caller fills and points *out at the first.
  Status AppendRun(uint32_t n, T** out) {
    if (capacity_ - count_ < n) OX_TRY(Grow(static_cast<uint64_t>(count_) + n));
    *out = items_ + count_;
    count_ += n;
    return Success();
  }
  // Room for `n` records in all, so that appending up to there moves nothing.
  Status Reserve(uint32_t n) { return n > capacity_ ? Grow(n) : Success(); }
  void Free() {
    Release(std::exchange(items_, nullptr));
    count_ = capacity_ = 0;
  }

  uint32_t count() const { return count_; }
  T* data() { return items_; }
  T& operator[](uint32_t i) { return items_[i]; }
  const T& operator[](uint32_t i) const { return items_[i]; }

 private:
  Status Grow(uint64_t needed) {
    uint64_t wanted = capacity_ < 64 ? 64 : 2ULL * capacity_;
    if (wanted < needed) wanted = needed;
    if (wanted > 0xFFFFFFFFu / sizeof(T)) wanted = 0xFFFFFFFFu / sizeof(T);
    if (wanted < needed) return OutOfMemory();
    // Resized in place where it can be: no copy and no fresh pages for what is there.
    void* grown = items_ ? Reallocate(items_, static_cast<size_t>(wanted) * sizeof(T))
                         : Allocate(static_cast<size_t>(wanted) * sizeof(T));
    if (!grown) return OutOfMemory();
    items_ = static_cast<T*>(grown);
    capacity_ = static_cast<uint32_t>(wanted);
    return Success();
  }

  T* items_ = nullptr;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
};

}  // namespace ox
