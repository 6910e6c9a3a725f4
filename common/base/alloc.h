// Every heap allocation of the plugins goes through here, so a failed allocation
// is an ordinary result (never an exception) and tests can make any one of them fail.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace ox {

// Returns nullptr when the memory cannot be had (or a test made this allocation fail).
void* Allocate(size_t size);
void* AllocateZeroed(size_t size);
// Resizes a block from Allocate, keeping its bytes (large blocks grow without a copy
// where the system can); nullptr when it cannot, and then the old block stays as it was.
void* Reallocate(void* p, size_t size);
void Release(void* p);

template <class T, class... Args>
T* New(Args&&... args) {
  void* p = Allocate(sizeof(T));
  return p ? new (p) T(std::forward<Args>(args)...) : nullptr;
}

template <class T>
void Delete(T* p) {
  if (p) {
    p->~T();
    Release(p);
  }
}

// Owns one block from Allocate; the block is released as bytes, never destroyed.
struct ReleaseBlock {
  void operator()(void* p) const { Release(p); }
};
template <class T>
using HeapBlock = std::unique_ptr<T, ReleaseBlock>;

// Test seam: after ArmAllocationFailure(n), the n-th allocation from then on
// (1 = the next one) fails once. AllocationCount counts every allocation made.
void ArmAllocationFailure(uint64_t n);
void DisarmAllocationFailure();
uint64_t AllocationCount();

}  // namespace ox
