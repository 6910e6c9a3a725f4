#include "platform/memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace plat {

void AdviseLargeBlock(void* block, size_t size) {
  // Only whole large pages inside the block can be backed by them.
  constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
  const uintptr_t begin = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t last = (begin + size) & ~(kLargePage - 1);
  // A hint only: a system without large pages refuses it, and nothing changes.
  if (last > first) (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace plat
