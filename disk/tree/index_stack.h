// A stack of node numbers with a hard limit on its size. The component search
// keeps the directories of the parent chain it follows here, so the limit bounds
// how deep a chain an image may make it follow.
#pragma once
#include <cstdint>

#include "common/base/growable_array.h"
#include "common/base/status.h"

namespace ox::disk {

class IndexStack {
 public:
  static constexpr uint32_t kMaxLimit = 2000000000u;

  // Room for `capacity` items now, never more than `limit`.
  Status Make(uint32_t capacity, uint32_t limit);
  // Grows by doubling up to the limit; a full stack at its limit overflows.
  Status Push(uint32_t x);
  // The caller never pops an empty stack.
  uint32_t Pop() {
    uint32_t x = items_[items_.count() - 1];
    items_.Pop();
    return x;
  }
  bool empty() const { return items_.count() == 0; }
  uint32_t count() const { return items_.count(); }
  uint32_t capacity() const { return items_.capacity(); }
  void Free() { items_.Free(); }

 private:
  GrowableArray<uint32_t> items_;
  uint32_t limit_ = 0;
};

}  // namespace ox::disk
