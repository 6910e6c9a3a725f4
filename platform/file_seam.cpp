/*
 * Holds the process-wide state behind file.h's fault seam. Every backend call counts itself
 * through TakeFileFault, and arming stores the absolute count at which one call is to fail, run
 * short, or begin a crash after which all calls fail.
 */
#include "platform/file.h"

namespace plat {

namespace {
uint64_t g_count = 0;
uint64_t g_faultAt = 0;  // 0: nothing armed
FileFault g_fault = FileFault::kFail;
bool g_crash = false;  // the armed step is a crash
bool g_gone = false;   // a crash happened: every call fails
CrashWrite g_crashWrite = CrashWrite::kNone;
}  // namespace

void ArmFileFault(uint64_t n, FileFault fault) {
  // n is relative: with 10 calls done, ArmFileFault(3) targets call 13; n = 0 disarms.
  g_faultAt = n == 0 ? 0 : g_count + n;
  g_fault = fault;
  g_crash = false;
  g_gone = false;
}

void ArmFileCrash(uint64_t n, CrashWrite write) {
  g_faultAt = n == 0 ? 0 : g_count + n;
  g_crash = true;
  g_gone = false;
  g_crashWrite = write;
}

void DisarmFileFault() {
  g_faultAt = 0;
  g_crash = false;
  g_gone = false;
}

uint64_t FileOperationCount() { return g_count; }

namespace seam {

Injected TakeFileFault() {
  ++g_count;
  if (g_gone) return Injected::kFail;
  if (g_faultAt == 0 || g_count != g_faultAt) return Injected::kNone;
  // The target is cleared so the fault fires just once.
  g_faultAt = 0;
  if (g_crash) {
    g_gone = true;
    return Injected::kCrash;
  }
  return g_fault == FileFault::kShort ? Injected::kShort : Injected::kFail;
}

uint32_t CrashStoredBytes(uint32_t count) {
  switch (g_crashWrite) {
    case CrashWrite::kNone: return 0;
    // For a count of 9, kSome stores 4 bytes and kAllButOne stores 8.
    case CrashWrite::kSome: return count / 2;
    case CrashWrite::kAllButOne: return count > 0 ? count - 1 : 0;
  }
  return 0;
}

bool TransferAllowed(Injected fault, uint32_t* count) {
  if (fault == Injected::kNone) return true;
  if (fault != Injected::kShort || *count == 0) return false;
  *count -= 1;
  return true;
}

}  // namespace seam
}  // namespace plat
