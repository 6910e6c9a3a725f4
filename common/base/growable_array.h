// The growable array behind every list of the plugins: plain items in one block from the
// allocation seam. It only makes room; each user decides how far it grows and what its
// limit reads as. A block that cannot be had is out of memory, and the items stay as they were.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "common/base/alloc.h"
#include "common/base/status.h"

namespace ox {

template <class T>
class GrowableArray {
  static_assert(std::is_trivially_copyable_v<T>, "items are moved as bytes");

 public:
  GrowableArray() = default;
  GrowableArray(const GrowableArray&) = delete;
  GrowableArray& operator=(const GrowableArray&) = delete;
  ~GrowableArray() { Free(); }

  // Replaces the items by none, with room for `capacity`; even room for none is a block.
  Status Reset(uint32_t capacity) {
    T* made = static_cast<T*>(AllocateItems(nullptr, capacity));
    if (!made) return OutOfMemory();
    Free();
    items_ = made;
    capacity_ = capacity;
    return Success();
  }
  // Moves the items into room for `capacity` of them (never fewer than there are).
  Status Resize(uint32_t capacity) {
    T* made = static_cast<T*>(AllocateItems(items_, capacity));
    if (!made) return OutOfMemory();
    items_ = made;
    capacity_ = capacity;
    return Success();
  }
  // The caller has made room.
  T& Push(const T& item) { return items_[count_++] = item; }
  T& PushZeroed() {
    T* item = items_ + count_++;
    memset(static_cast<void*>(item), 0, sizeof(T));
    return *item;
  }
  // `n` items the caller fills; it has made room.
  T* PushRun(uint32_t n) {
    T* first = items_ + count_;
    count_ += n;
    return first;
  }
  void Pop() { --count_; }
  void Free() {
    Release(std::exchange(items_, nullptr));
    count_ = capacity_ = 0;
  }

  uint32_t count() const { return count_; }
  uint32_t capacity() const { return capacity_; }
  bool full() const { return count_ == capacity_; }
  bool allocated() const { return items_ != nullptr; }
  T* data() { return items_; }
  const T* data() const { return items_; }
  T& operator[](uint32_t i) { return items_[i]; }
  const T& operator[](uint32_t i) const { return items_[i]; }

 private:
  // Resized in place where it can be: no copy and no fresh pages for what is there.
  static void* AllocateItems(T* items, uint32_t capacity) {
    uint64_t bytes = static_cast<uint64_t>(capacity) * sizeof(T);
    if (bytes > SIZE_MAX) return nullptr;  // a 32-bit process cannot address it
    return items ? Reallocate(items, static_cast<size_t>(bytes)) : Allocate(static_cast<size_t>(bytes));
  }

  // The pointer first: 16 bytes on 64-bit systems, and every directory tree node holds one.
  T* items_ = nullptr;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
};

}  // namespace ox
