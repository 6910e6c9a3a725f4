// A growable array of pointer-sized items (pointers, or small numbers such as
// directory numbers). It owns its array, not what the items point to.
#pragma once
#include <cstdint>

#include "common/base/growable_array.h"
#include "common/base/status.h"

namespace ox {

class PointerList {
 public:
  static constexpr uint32_t kMaxCapacity = 2000000000u;

  // Makes the list empty with room for `capacity` items; an empty list still owns a block.
  Status Init(uint32_t capacity = 0);
  Status Append(uintptr_t item);
  Status Append(const void* item) { return Append(reinterpret_cast<uintptr_t>(item)); }
  void Free() { items_.Free(); }

  uint32_t count() const { return items_.count(); }
  uint32_t capacity() const { return items_.capacity(); }
  bool initialized() const { return items_.allocated(); }
  uintptr_t at(uint32_t i) const { return items_[i]; }
  template <class T>
  T* ptr(uint32_t i) const { return reinterpret_cast<T*>(items_[i]); }
  // Removes the last item (the owner frees what it pointed to).
  void pop() { items_.Pop(); }

 private:
  GrowableArray<uintptr_t> items_;
};

}  // namespace ox
