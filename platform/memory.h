// Hints about memory the plugins allocate.
#pragma once
#include <cstddef>

namespace plat {

// A block of `size` bytes that will be filled from start to end, such as the listing of a
// million entries: where the system has large pages, it may back the block with them, so
// that filling it costs a fault per large page rather than one per small page.
void AdviseLargeBlock(void* block, size_t size);

}  // namespace plat
