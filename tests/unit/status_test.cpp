/*
 * Tests how a Status becomes a host result code, which failures print a message to stderr, and how
 * KeepFirstFailure picks between two statuses. They also test PointerList: its capacity doubling
 * from empty, and its behaviour when an allocation is made to fail. ScopedAllocationFailure makes
 * a chosen allocation inside its scope fail.
 */
#include <gtest/gtest.h>

#include "common/exports/export_layer.h"
#include "common/base/alloc.h"
#include "common/base/pointer_list.h"
#include "common/base/status.h"
#include "scoped_faults.h"

using namespace ox;

// Each kind maps to a fixed host value. Both message kinds and NoSpace give 1, and HostCode passes
// its number through unchanged. That is why PathTooLongForOpen and HostCode(15) give the same 15.
TEST(Status, MapsToHostResults) {
  struct Case {
    Status status;
    int32_t host;
  } cases[] = {
      {Success(), 0},
      {OutOfMemory(), 11},
      {HostCode(12), 12},
      {HostCode(15), 15},
      {ShownMessage("x"), 1},
      {SilentMessage("x"), 1},
      {PathTooLongForOpen(), 15},
      {NoSpace(), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ToHostResult(c.status), c.host);
}

// Only PathTooLongForOpen and NoSpace print, each as one prefixed line. Silent messages, out of
// memory and bare host codes print nothing.
TEST(Status, ShowsOnlyFailuresThatAskForIt) {
  struct Case {
    Status status;
    const char* stderrText;
  } cases[] = {
      {Success(), ""},
      {SilentMessage("Overflow of Stack"), ""},
      {OutOfMemory(), ""},
      {HostCode(12), ""},
      {PathTooLongForOpen(), "Vorkel Error: Error 291\n"},
      {NoSpace(), "Vorkel Error: Not enough space in image\n"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    ShowStatusMessage(c.status);
    std::string shown = testing::internal::GetCapturedStderr();
#ifndef _WIN32
    // The capture runs on every platform, but the text is compared only outside Windows.
    EXPECT_EQ(shown, c.stderrText);
#endif
  }
}

// The first argument is returned when it failed, otherwise the second. So HostCode(18) wins in
// either position, and two successes stay a success.
TEST(Status, KeepFirstFailureKeepsTheFirst) {
  Status a = HostCode(18), b = HostCode(19);
  EXPECT_EQ(KeepFirstFailure(a, b).code(), 18);
  EXPECT_EQ(KeepFirstFailure(Success(), b).code(), 19);
  EXPECT_TRUE(KeepFirstFailure(Success(), Success()).ok());
  EXPECT_EQ(KeepFirstFailure(a, Success()).code(), 18);
}

// Init without a size leaves capacity 0. An append into a full list doubles the capacity, starting
// from 1, so nine appends give 1, 2, 4, 4, 8, 8, 8, 8, 16. The stored values i * 3 must read back
// unchanged.
TEST(PointerList, GrowsByDoublingFromEmpty) {
  PointerList list;
  ASSERT_TRUE(list.Init().ok());
  EXPECT_EQ(list.capacity(), 0u);
  std::vector<uint32_t> capacities;
  for (uintptr_t i = 0; i < 9; ++i) {
    ASSERT_TRUE(list.Append(i * 3).ok());
    capacities.push_back(list.capacity());
  }
  EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(list.at(i), i * 3);
}

// A third item in a list of capacity 2 needs a new allocation. When that allocation fails, the
// result is out of memory (host 11), and the count and items are kept. The retry then grows the
// capacity to 4.
TEST(PointerList, FailedGrowthIsOutOfMemoryAndKeepsItems) {
  PointerList list;
  ASSERT_TRUE(list.Init(2).ok());
  ASSERT_TRUE(list.Append(1).ok());
  ASSERT_TRUE(list.Append(2).ok());
  oxtest::ScopedAllocationFailure failing(1);
  Status s = list.Append(3);
  EXPECT_EQ(s.kind(), kKindOutOfMemory);
  EXPECT_EQ(ToHostResult(s), 11);
  EXPECT_EQ(list.count(), 2u);
  EXPECT_EQ(list.at(1), 2u);
  ASSERT_TRUE(list.Append(3).ok());  // the failure was armed once
  EXPECT_EQ(list.capacity(), 4u);
}

// Init(10) allocates at once, so failing the first allocation fails Init and leaves the list
// uninitialized.
TEST(PointerList, InitFailureIsOutOfMemory) {
  PointerList list;
  oxtest::ScopedAllocationFailure failing(1);
  EXPECT_EQ(list.Init(10).kind(), kKindOutOfMemory);
  EXPECT_FALSE(list.initialized());
}
