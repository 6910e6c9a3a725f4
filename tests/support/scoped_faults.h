// The allocation and file-fault seams armed for a scope: a failed assertion that leaves
// the test early cannot leave a fault armed for the tests after it. Disarm() ends the
// fault early when the rest of the scope must run without it.
#pragma once
#include <cstdint>

#include "common/base/alloc.h"
#include "platform/file.h"

namespace oxtest {

class ScopedAllocationFailure {
 public:
  explicit ScopedAllocationFailure(uint64_t n) { ox::ArmAllocationFailure(n); }
  ~ScopedAllocationFailure() { ox::DisarmAllocationFailure(); }
  ScopedAllocationFailure(const ScopedAllocationFailure&) = delete;
  ScopedAllocationFailure& operator=(const ScopedAllocationFailure&) = delete;
  void Disarm() { ox::DisarmAllocationFailure(); }
};

class ScopedFileFault {
 public:
  explicit ScopedFileFault(uint64_t n, plat::FileFault fault = plat::FileFault::kFail) { plat::ArmFileFault(n, fault); }
  ~ScopedFileFault() { plat::DisarmFileFault(); }
  ScopedFileFault(const ScopedFileFault&) = delete;
  ScopedFileFault& operator=(const ScopedFileFault&) = delete;
  void Disarm() { plat::DisarmFileFault(); }
};

// Crash mode of the file seam for a scope: from the n-th file call on the process counts
// as gone (platform/file.h).
class ScopedFileCrash {
 public:
  ScopedFileCrash(uint64_t n, plat::CrashWrite write) { plat::ArmFileCrash(n, write); }
  ~ScopedFileCrash() { plat::DisarmFileFault(); }
  ScopedFileCrash(const ScopedFileCrash&) = delete;
  ScopedFileCrash& operator=(const ScopedFileCrash&) = delete;
};

}  // namespace oxtest
