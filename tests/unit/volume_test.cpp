/*
 * Tests the disk volume layer. OpenVolume checks a byte image in a fixed order and reports result
 * 14, 12 or 13 by the kind of fault. OpenChain and ReadChain then follow a file's sector chain
 * through the FAT. AllocateChain writes data into free sectors and links them, and FlushFat stores
 * the in-memory FAT into both on-image copies. The volume works on the caller's buffer, so the
 * reopen after FlushFat sees the writes. A FAT entry either links to the next sector or ends the
 * chain with a byte count for the last sector.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/exports/export_layer.h"
#include "common/base/bytes.h"
#include "disk/image/volume.h"
#include "image_builder.h"

using namespace ox;
using namespace ox::disk;
using oxtest::ImageBuilder;

namespace {

// Opens a throwaway volume over the bytes and returns the host result code: 0 when the open
// succeeds, otherwise the code of the first failed check.
int32_t OpenResult(std::vector<uint8_t>& bytes, bool verify = true) {
  DiskVolume v{};
  return ToHostResult(OpenVolume(&v, bytes.data(), static_cast<uint32_t>(bytes.size()), verify));
}

}  // namespace

TEST(OpenVolume, AcceptsAFormattedImage) {
  auto bytes = ImageBuilder().Build();
  DiskVolume v{};
  ASSERT_TRUE(OpenVolume(&v, bytes.data(), static_cast<uint32_t>(bytes.size()), true).ok());
  // The image has 1804 sectors of 1024 bytes. The first FAT copy starts at sector 2, and the
  // second copy's fourth part is sector 9, so the copies take sectors 2-5 and 6-9.
  EXPECT_EQ(v.sectorCount, 1804u);
  EXPECT_EQ(v.fat1Sectors[0], 2u);
  EXPECT_EQ(v.fat2Sectors[3], 9u);
  // Sector 10's entry is an end mark with a byte count of 1024, meaning a full last sector.
  EXPECT_EQ(FatEntry(v, 10), 0x8400);
}

// Each case damages a fresh image. Where a case makes two faults, the expected code shows which
// check runs first. Empty, 1023-byte and 1025-byte images give 14, a part placed past the end
// gives 12, and a bad checksum gives 13.
TEST(OpenVolume, ChecksInOrderWithTheirCodes) {
  struct Case {
    const char* what;
    void (*damage)(std::vector<uint8_t>&);
    int32_t expected;
  } cases[] = {
      {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, 14},
      {"1023 bytes", [](std::vector<uint8_t>& b) { b.resize(1023); }, 14},
      {"1025 bytes", [](std::vector<uint8_t>& b) { b.resize(1025); }, 14},
      {"FAT 1 part beyond the end", [](std::vector<uint8_t>& b) { WriteU16(b.data() + 18, 1804); }, 12},
      {"FAT 2 part 1 is 24-bit", [](std::vector<uint8_t>& b) { b[22] = 1; }, 12},
      {"FAT 2 part 4 beyond the end", [](std::vector<uint8_t>& b) { b.resize(9 * 1024); }, 12},
      // a bad FAT place wins over a bad geometry: it is checked first
      {"FAT place before geometry", [](std::vector<uint8_t>& b) { b[31] = 250; WriteU16(b.data() + 16, 0); b.resize(200 * 1024); }, 12},
      {"FAT sector count", [](std::vector<uint8_t>& b) { WriteU16(b.data() + 14, 5); }, 14},
      {"FAT length", [](std::vector<uint8_t>& b) { WriteU16(b.data() + 14, 8); WriteU16(b.data() + 16, 8192); }, 14},
      {"no tracks", [](std::vector<uint8_t>& b) { WriteU16(b.data() + 4, 0); }, 14},
      {"no sectors per track", [](std::vector<uint8_t>& b) { WriteU16(b.data() + 6, 0); }, 14},
      {"no sides", [](std::vector<uint8_t>& b) { WriteU16(b.data() + 8, 0); }, 14},
      {"geometry before directory table", [](std::vector<uint8_t>& b) { WriteU16(b.data() + 8, 0); WriteU16(b.data() + 12, 5000); }, 14},
      {"directory table beyond the end", [](std::vector<uint8_t>& b) { WriteU16(b.data() + 12, 1804); }, 12},
      {"checksum", [](std::vector<uint8_t>& b) { b[2 * 1024 + 1] ^= 1; }, 13},
      {"directory table before checksum", [](std::vector<uint8_t>& b) { b[2 * 1024 + 1] ^= 1; WriteU16(b.data() + 12, 1804); }, 12},
  };
  for (const auto& c : cases) {
    auto bytes = ImageBuilder().Build();
    c.damage(bytes);
    EXPECT_EQ(OpenResult(bytes), c.expected) << c.what;
  }
}

TEST(OpenVolume, ChecksumOnlyWithVerifyAndWithoutTheCounter) {
  auto bytes = ImageBuilder().Build();
  bytes[2 * 1024 + 0] ^= 0x55;  // the counter takes no part in the sum
  EXPECT_EQ(OpenResult(bytes), 0);
  bytes[2 * 1024 + 1] ^= 1;
  // A flipped summed byte fails only when verification is asked for.
  EXPECT_EQ(OpenResult(bytes, true), 13);
  EXPECT_EQ(OpenResult(bytes, false), 0);
  // only copy 1 is read
  auto other = ImageBuilder().Build();
  // Offset 6 * 1024 lies in the second FAT copy, which starts at sector 6.
  other[6 * 1024 + 100] ^= 0xFF;
  EXPECT_EQ(OpenResult(other), 0);
}

class ChainTest : public testing::Test {
 protected:
  // Call Open after the SetFat calls, because Build copies the builder's state at that moment.
  // bytes_ holds the image that volume_ works on.
  void Open() {
    bytes_ = builder_.Build();
    ASSERT_TRUE(OpenVolume(&volume_, bytes_.data(), static_cast<uint32_t>(bytes_.size()), true).ok());
  }
  ImageBuilder builder_;
  std::vector<uint8_t> bytes_;
  DiskVolume volume_{};
};

// Chain 100 -> 101 -> 50 ends with 10 bytes. Byte mode gives 2 * 1024 + 10 = 2058, and whole mode
// counts full sectors, 3 * 1024 = 3072. Chain 200 ends with 0 bytes, giving 1024 and 2048. Sector
// 300 claims 0x401 = 1025 bytes, more than a sector holds: byte mode refuses it with 12, while
// whole mode gives 1024.
TEST_F(ChainTest, LengthsInByteAndWholeMode) {
  builder_.SetFat(100, 0xC000 | 101);
  builder_.SetFat(101, 0xC000 | 50);  // chains need not ascend
  builder_.SetFat(50, 0x8000 | 10);
  builder_.SetFat(200, 0xC000 | 201);
  builder_.SetFat(201, 0x8000);  // a last sector with no bytes
  builder_.SetFat(300, 0x8401);
  Open();
  struct Case {
    int32_t first;
    bool whole;
    int32_t result;
    uint32_t length;
  } cases[] = {
      {100, false, 0, 2058}, {100, true, 0, 3072}, {200, false, 0, 1024}, {200, true, 0, 2048},
      {300, false, 12, 0},   {300, true, 0, 1024}, {-1, false, 0, 0},     {400, false, 12, 0},  // free sector
      {1804, false, 12, 0},  {2047, false, 12, 0}, {-5, false, 12, 0},
  };
  // First sector -1 is an empty chain of length 0. A free sector, the sector count 1804 itself,
  // 2047 and other negatives are all bad data (12).
  for (const auto& c : cases) {
    ChainReader r{};
    Status s = OpenChain(&r, &volume_, c.first, c.whole);
    EXPECT_EQ(ToHostResult(s), c.result) << c.first << (c.whole ? " whole" : "");
    if (s.ok()) {
      EXPECT_EQ(r.length, c.length) << c.first;
    }
  }
}

TEST_F(ChainTest, CyclesAndBadLinksAreBadData) {
  // Sectors 100 and 101 link to each other, so no end mark is ever reached. Each of the three
  // starts must give 12 rather than loop or read outside the image.
  builder_.SetFat(100, 0xC000 | 101);
  builder_.SetFat(101, 0xC000 | 100);
  builder_.SetFat(120, 0xC000 | 1900);  // beyond the image
  builder_.SetFat(130, 0xC000 | 131);   // links to a free sector
  Open();
  for (int32_t first : {100, 120, 130}) {
    ChainReader r{};
    EXPECT_EQ(ToHostResult(OpenChain(&r, &volume_, first, false)), 12) << first;
  }
}

TEST_F(ChainTest, ReadChainCopiesAcrossSectorsAndStopsAtTheEnd) {
  std::vector<uint8_t> data(2500);
  // The sector index is mixed into each byte, so a sector read out of order would not match.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 1024);
  uint32_t first = builder_.StoreChain(data, 500);
  Open();
  ChainReader r{};
  ASSERT_TRUE(OpenChain(&r, &volume_, static_cast<int32_t>(first), false).ok());
  std::vector<uint8_t> out(4000, 0xEE);
  EXPECT_EQ(ReadChain(&r, out.data(), 1000), 1000u);
  EXPECT_EQ(ReadChain(&r, out.data() + 1000, 100), 100u);
  // Only 2500 - 1100 = 1400 bytes remain, so a larger request gets those and a later read gets 0.
  EXPECT_EQ(ReadChain(&r, out.data() + 1100, 3000), 1400u);  // only what remains
  EXPECT_EQ(ReadChain(&r, out.data(), 10), 0u);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
  ChainReader empty{};
  ASSERT_TRUE(OpenChain(&empty, &volume_, -1, false).ok());
  EXPECT_EQ(ReadChain(&empty, out.data(), 10), 0u);
}

namespace {

// A volume whose free sectors are exactly the given runs.
struct AllocFixture {
  // Sectors 11 to 1803 are first marked used as full one-sector chains. The given runs, both ends
  // included, are then set to 0, which means free.
  explicit AllocFixture(std::vector<std::pair<uint32_t, uint32_t>> freeRuns) {
    for (uint32_t s = 11; s < 1804; ++s) builder.SetFat(s, 0x8400);
    for (auto [from, to] : freeRuns)
      for (uint32_t s = from; s <= to; ++s) builder.SetFat(s, 0);
    bytes = builder.Build();
    EXPECT_TRUE(OpenVolume(&volume, bytes.data(), static_cast<uint32_t>(bytes.size()), true).ok());
  }
  std::vector<uint32_t> Chain(int32_t first) {
    std::vector<uint32_t> sectors;
    // Follows the link while an entry has the 0x4000 bit, taking the next sector from the low 14
    // bits. A first of -1 gives an empty list.
    for (int32_t s = first; s >= 0;) {
      sectors.push_back(static_cast<uint32_t>(s));
      uint16_t e = FatEntry(volume, static_cast<uint32_t>(s));
      s = (e & 0x4000) ? (e & 0x3FFF) : -1;
    }
    return sectors;
  }
  ImageBuilder builder;
  std::vector<uint8_t> bytes;
  DiskVolume volume{};
};

std::vector<uint32_t> Range(uint32_t from, uint32_t to) {
  std::vector<uint32_t> r;
  for (uint32_t s = from; s <= to; ++s) r.push_back(s);
  return r;
}

}  // namespace

// With ascending runs, 3 sectors fit 128-130 exactly. 4 sectors take 200-203, the smallest high
// run that holds them. 1 sector takes 128 from the smaller high run, and 20-29 goes unused while a
// high run fits. With largerFirst, 3 and 4 sectors take the exact runs 160-162 and 150-153, not
// the first run 128-137.
TEST(AllocateChain, BestFitInTheHighAreaFirst) {
  using Runs = std::vector<std::pair<uint32_t, uint32_t>>;
  const Runs ascending = {{128, 130}, {200, 209}, {20, 29}};
  // A larger run comes first, so the first run that fits is not the best.
  const Runs largerFirst = {{128, 137}, {150, 153}, {160, 162}, {20, 22}};
  struct Case {
    Runs runs;
    uint32_t sectors;
    std::vector<uint32_t> chain;
  } cases[] = {
      {ascending, 3, Range(128, 130)},
      {ascending, 4, Range(200, 203)},
      {ascending, 1, {128}},
      {largerFirst, 3, Range(160, 162)},
      {largerFirst, 4, Range(150, 153)},
      {largerFirst, 9, Range(128, 136)},
  };
  for (const auto& c : cases) {
    AllocFixture f(c.runs);
    // c.sectors * 1024 - 10 bytes need exactly c.sectors sectors, the last one 10 bytes short of
    // full.
    std::vector<uint8_t> data(c.sectors * 1024 - 10, 0x5A);
    int32_t first = 0;
    ASSERT_TRUE(AllocateChain(&f.volume, data.data(), static_cast<uint32_t>(data.size()), &first).ok());
    EXPECT_EQ(f.Chain(first), c.chain);
  }
  // 12 sectors: the largest run 200-209 first, then the best fit 128-129; linked in ascending order.
  AllocFixture f({{128, 130}, {200, 209}});
  std::vector<uint8_t> data(12 * 1024);
  // Each byte holds its data's sector index, so 129 holding 1 and 200 holding 2 prove the chain
  // order.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i / 1024);
  int32_t first = 0;
  ASSERT_TRUE(AllocateChain(&f.volume, data.data(), static_cast<uint32_t>(data.size()), &first).ok());
  std::vector<uint32_t> expected = {128, 129};
  for (uint32_t s = 200; s <= 209; ++s) expected.push_back(s);
  EXPECT_EQ(f.Chain(first), expected);
  // Sector 209 ends the chain as a full sector, and 130, left over from the best-fit run, stays
  // free.
  EXPECT_EQ(FatEntry(f.volume, 209), 0x8400);
  EXPECT_EQ(SectorBytes(f.volume, 129)[0], 1);
  EXPECT_EQ(SectorBytes(f.volume, 200)[0], 2);
  EXPECT_EQ(FatEntry(f.volume, 130), 0);
}

TEST(AllocateChain, UsesTheLowAreaOnlyWhenTheHighIsFull) {
  // With only 20-29 free, 4 * 1024 + 1 bytes take five sectors, 20-24, the last holding 1 byte.
  AllocFixture f({{20, 29}});
  std::vector<uint8_t> data(4 * 1024 + 1, 1);
  int32_t first = 0;
  ASSERT_TRUE(AllocateChain(&f.volume, data.data(), static_cast<uint32_t>(data.size()), &first).ok());
  EXPECT_EQ(f.Chain(first), Range(20, 24));
  EXPECT_EQ(FatEntry(f.volume, 24), 0x8001);
}

TEST(AllocateChain, PartlyFilledLastSectorKeepsItsOldBytes) {
  // The 3 bytes fill the start of sector 300, the rest keeps 0xAB, and the entry records 3 bytes.
  AllocFixture f({{300, 300}});
  memset(SectorBytes(f.volume, 300), 0xAB, 1024);
  uint8_t data[3] = {1, 2, 3};
  int32_t first = 0;
  ASSERT_TRUE(AllocateChain(&f.volume, data, 3, &first).ok());
  EXPECT_EQ(first, 300);
  EXPECT_EQ(SectorBytes(f.volume, 300)[2], 3);
  EXPECT_EQ(SectorBytes(f.volume, 300)[3], 0xAB);
  EXPECT_EQ(FatEntry(f.volume, 300), 0x8003);
}

TEST(AllocateChain, NoSpaceChangesNothing) {
  // Five free sectors cannot take six. All 4096 FAT bytes must stay unchanged, leaving no part of
  // a chain behind.
  AllocFixture f({{128, 130}, {20, 21}});
  uint8_t before[4096];
  memcpy(before, f.volume.fat, sizeof before);
  std::vector<uint8_t> data(6 * 1024);
  int32_t first = 0;
  Status s = AllocateChain(&f.volume, data.data(), static_cast<uint32_t>(data.size()), &first);
  EXPECT_STREQ(s.message(), "Not enough space in image");
  EXPECT_TRUE(s.shown());
  EXPECT_EQ(memcmp(before, f.volume.fat, sizeof before), 0);
}

TEST(AllocateChain, ZeroBytesAllocateNothing) {
  AllocFixture f({{128, 130}});
  uint8_t before[4096];
  memcpy(before, f.volume.fat, sizeof before);
  // first starts at 7 so the test can see it set to -1, the empty chain.
  int32_t first = 7;
  ASSERT_TRUE(AllocateChain(&f.volume, nullptr, 0, &first).ok());
  EXPECT_EQ(first, -1);
  EXPECT_EQ(memcmp(before, f.volume.fat, sizeof before), 0);
}

TEST(FlushFat, WritesBothCopiesWithCounterAndChecksum) {
  AllocFixture f({{128, 200}});
  // fat[0] is the counter that each FlushFat raises by one as a uint8_t, so two flushes give
  // counter + 2.
  uint8_t counter = f.volume.fat[0];
  uint8_t data[10] = {};
  int32_t first;
  ASSERT_TRUE(AllocateChain(&f.volume, data, 10, &first).ok());
  FlushFat(&f.volume);
  FlushFat(&f.volume);
  EXPECT_EQ(f.volume.fat[0], static_cast<uint8_t>(counter + 2));
  for (uint32_t part = 0; part < 4; ++part) {
    // Each part of both on-image copies must equal the matching 1024 bytes of the in-memory FAT.
    EXPECT_EQ(memcmp(SectorBytes(f.volume, 2 + part), f.volume.fat + part * 1024, 1024), 0);
    EXPECT_EQ(memcmp(SectorBytes(f.volume, 6 + part), f.volume.fat + part * 1024, 1024), 0);
  }
  DiskVolume again{};
  // Reopening with verification checks the checksum FlushFat wrote. Entry 128 is the end mark for
  // the 10-byte chain.
  EXPECT_TRUE(OpenVolume(&again, f.bytes.data(), static_cast<uint32_t>(f.bytes.size()), true).ok());
  EXPECT_EQ(FatEntry(again, 128), 0x800A);
}
