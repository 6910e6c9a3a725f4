/*
 * Initializes the list's one array and grows it as items are appended.
 */
#include "common/base/pointer_list.h"

namespace ox {

Status PointerList::Init(uint32_t capacity) {
  Free();
  return items_.Reset(capacity);
}

Status PointerList::Append(uintptr_t item) {
  if (items_.full()) {
    const uint32_t capacity = items_.capacity();
    if (capacity >= kMaxCapacity) return SilentMessage("Capacity of list too large");
    // Room goes 1, 2, 4 and so on; past half the limit it jumps to kMaxCapacity, after which a
    // full list refuses appends.
    OX_TRY(items_.Resize(capacity == 0 ? 1 : (capacity > kMaxCapacity / 2 ? kMaxCapacity : capacity * 2)));
  }
  items_.Push(item);
  return Success();
}

}  // namespace ox
