#include "common/base/alloc.h"

#include <cstdlib>
#include <cstring>

#include "platform/memory.h"

namespace ox {

namespace {
uint64_t g_count = 0;
uint64_t g_failAt = 0;  // 0: nothing armed

// Blocks this large are the arrays of large listings, filled as they grow.
constexpr size_t kLargeBlock = size_t{4} << 20;

void* Advised(void* p, size_t size) {
  if (p && size >= kLargeBlock) plat::AdviseLargeBlock(p, size);
  return p;
}
}  // namespace

void* Allocate(size_t size) {
  ++g_count;
  if (g_failAt != 0 && g_count == g_failAt) {
    g_failAt = 0;
    return nullptr;
  }
  // An empty block is still a distinct, releasable block.
  return Advised(malloc(size ? size : 1), size);
}

void* AllocateZeroed(size_t size) {
  ++g_count;
  if (g_failAt != 0 && g_count == g_failAt) {
    g_failAt = 0;
    return nullptr;
  }
  // Large blocks come zeroed from the system: no page is touched before it is used.
  return calloc(size ? size : 1, 1);
}

void* Reallocate(void* p, size_t size) {
  ++g_count;
  if (g_failAt != 0 && g_count == g_failAt) {
    g_failAt = 0;
    return nullptr;
  }
  return Advised(realloc(p, size ? size : 1), size);
}

void Release(void* p) { free(p); }

void ArmAllocationFailure(uint64_t n) { g_failAt = n == 0 ? 0 : g_count + n; }
void DisarmAllocationFailure() { g_failAt = 0; }
uint64_t AllocationCount() { return g_count; }

}  // namespace ox
