#include <gtest/gtest.h>

#include <cstring>

#include "common/base/alloc.h"
#include "common/listing/entry_array.h"

using namespace ox;

namespace {

struct Record {
  uint32_t id;
  uint8_t bytes[12];
};

// Fills the record, so that a later append that hands it back unzeroed shows.
Status AppendRecord(EntryArray<Record>& array, uint32_t id) {
  Record* r = nullptr;
  Status s = array.Append(&r);
  if (s.failed()) return s;
  for (uint8_t b : r->bytes) EXPECT_EQ(b, 0) << "record " << id;
  r->id = id;
  memset(r->bytes, 0xA5, sizeof r->bytes);
  return s;
}

}  // namespace

// Growing moves the block: every record must come along, and a block that cannot be had
// leaves the array as it was.
TEST(EntryArray, GrowthKeepsRecordsAndAFailedGrowthKeepsThemToo) {
  EntryArray<Record> array;
  for (uint32_t i = 0; i < 64; ++i) ASSERT_TRUE(AppendRecord(array, i).ok());
  ArmAllocationFailure(1);
  EXPECT_EQ(AppendRecord(array, 64).kind(), kKindOutOfMemory);
  DisarmAllocationFailure();
  ASSERT_EQ(array.count(), 64u);
  for (uint32_t i = 64; i < 200; ++i) ASSERT_TRUE(AppendRecord(array, i).ok());
  ASSERT_EQ(array.count(), 200u);
  for (uint32_t i = 0; i < 200; ++i) ASSERT_EQ(array[i].id, i);

  array.Free();
  EXPECT_EQ(array.count(), 0u);
  ASSERT_TRUE(AppendRecord(array, 7).ok());  // zeroed again after the reuse
  EXPECT_EQ(array[0].id, 7u);
}
