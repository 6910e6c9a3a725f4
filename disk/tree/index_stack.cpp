/*
 * Keeps a stack of indices with a hard limit. Make sets the starting room and the limit; Push
 * doubles the storage up to the limit, then reports overflow.
 */
#include "disk/tree/index_stack.h"

namespace ox::disk {

Status IndexStack::Make(uint32_t capacity, uint32_t limit) {
  if (limit > kMaxLimit) return SilentMessage("Capacity of stack is too large");
  if (capacity > limit) return SilentMessage("Capacity of stack too large");
  OX_TRY(items_.Reset(capacity));
  limit_ = limit;
  return Success();
}

Status IndexStack::Push(uint32_t x) {
  if (items_.full()) {
    const uint32_t capacity = items_.capacity();
    if (capacity >= limit_) return SilentMessage("Overflow of Stack");
    // Doubled in 64 bits, so a capacity above 2^31 cannot wrap, then capped at the limit: capacity
    // 6 with limit 10 grows to 10.
    const uint64_t doubled = static_cast<uint64_t>(capacity) * 2;
    OX_TRY(items_.Resize(capacity == 0 ? 1 : static_cast<uint32_t>(doubled < limit_ ? doubled : limit_)));
  }
  items_.Push(x);
  return Success();
}

}  // namespace ox::disk
