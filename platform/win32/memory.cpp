#include "platform/memory.h"

namespace plat {

// Large pages need a privilege that users do not have: the hint is not taken.
void AdviseLargeBlock(void*, size_t) {}

}  // namespace plat
