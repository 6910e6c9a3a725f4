/*
 * Tests the reading of tape files: scanning blocks into named entries, the host result for
 * malformed bytes, the record that OpenTapeImage returns, the path length limit, and open errors
 * when allocations or file operations are made to fail. They also test the XOR checksum helpers
 * and the naming of entries. Names come from the shared Module().naming, so tests that change it
 * save and restore it with ScopedValue.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/exports/export_layer.h"
#include "common/base/alloc.h"
#include "common/settings/settings.h"
#include "image_builder.h"
#include "scoped_faults.h"
#include "scoped_value.h"
#include "tape/format/tape_format.h"
#include "tape/read/tape_image.h"
#include "tape/plugin/tape_module.h"
#include "tape/read/tape_reading.h"
#include "tape_builder.h"
#include "tape_support.h"
#include "temp_dir.h"

using namespace oxtest;

namespace {

// No data: the entry's sizes are 0.
constexpr int32_t kNone = -1;

// A size of kNone marks a header without data. Such an entry lists packed and unpacked sizes of 0
// and has no file time.
struct Expected {
  std::string name;
  int32_t size;
};

// bytes is written as the tape file, and openResult is the host result of listing it. entries is
// empty whenever the open fails.
struct ScanCase {
  const char* what;
  std::vector<uint8_t> bytes;
  int32_t openResult;
  std::vector<Expected> entries;
};

// The name that screen() lists: type 3, then the parameters in hex, where 1B00 is 6912, 4000 is
// 16384 and 8000 is 32768.
const std::string kScreen = "screen.3  1B00 4000 8000 0000 FF 01";

std::vector<ScanCase> ScanCases() {
  // A header followed by 6912 pattern bytes of data, with 16384 and 32768 as the header's two
  // parameters.
  auto screen = [] { return TapeBuilder().File(3, "screen", Pattern(6912), 16384, 32768); };
  // An empty file opens as an empty tape. The following fail with 12: trailing bytes that form no
  // whole block, blocks of length 0 or 1, a header at the end, or a block running past the end. A
  // bad header checksum gives 13, but a bad data checksum still opens. A flag 0 block of another
  // length is headerless. Equal names get [2], [3] in order, while headerless entries are numbered
  // on their own.
  return {
      {"an empty file is an empty tape", {}, 0, {}},
      {"1 byte", {2}, 12, {}},
      {"3 bytes", {2, 0, 255}, 12, {}},
      {"stray byte after the last block", screen().Raw({0}).bytes(), 12, {}},
      {"3 stray bytes after the last block", screen().Raw({2, 0, 255}).bytes(), 12, {}},
      {"length 0", TapeBuilder().Raw({0, 0, 255, 0}).bytes(), 12, {}},
      {"length 1", screen().Raw({1, 0, 255, 0}).bytes(), 12, {}},
      {"header and data", screen().bytes(), 0, {{kScreen, 6912}}},
      {"two headers, then data",
       TapeBuilder().Header(0, "first", 5).File(3, "screen", Pattern(6912), 16384, 32768).bytes(),
       0,
       {{"first.0  0005 0000 0000 0000 FF 01", kNone}, {kScreen, 6912}}},
      {"tape ends with a header", screen().Header(3, "last", 1).bytes(), 12, {}},
      {"header alone", TapeBuilder().Header(3, "last", 1).bytes(), 12, {}},
      {"header with a wrong checksum", TapeBuilder().Header(3, "bad", 1).BreakSum().Data({1}).bytes(), 13, {}},
      {"data with a wrong checksum still opens", screen().BreakSum().bytes(), 0, {{kScreen, 6912}}},
      {"data runs past the end", TapeBuilder().Header(3, "x", 9).Raw({11, 0, 255, 1, 2}).bytes(), 12, {}},
      {"header runs past the end", TapeBuilder().Raw({19, 0, 0, 1, 2, 3}).bytes(), 12, {}},
      {"two blocks without headers",
       TapeBuilder().Data({1, 2}).Block(0x42, {}).bytes(),
       0,
       {{"headerless1", 2}, {"headerless2", 0}}},
      {"flag 0 block of another length is headerless",
       TapeBuilder().Block(0, Pattern(34)).Data({7}).bytes(),
       0,
       {{"headerless1", 34}, {"headerless2", 1}}},
      {"header followed by a flag 0 block that is no header",
       TapeBuilder().Header(3, "lonely", 0).Block(0, {1, 2, 3}).bytes(),
       0,
       {{"lonely.3  0000 0000 0000 0000 FF 01", kNone}, {"headerless1", 3}}},
      {"equal names are numbered; headerless entries do not count",
       TapeBuilder()
           .File(3, "twin", {1})
           .Data({9})
           .File(3, "twin", {2})
           .File(3, "other", {3})
           .File(3, "twin", {4})
           .bytes(),
       0,
       {{"twin.3  0001 0000 0000 0000 FF 01", 1},
        {"headerless1", 1},
        {"twin.3  0001 0000 0000 0000 FF 01[2]", 1},
        {"other.3  0001 0000 0000 0000 FF 01", 1},
        {"twin.3  0001 0000 0000 0000 FF 01[3]", 1}}},
  };
}

}  // namespace

TEST(TapeScan, BlocksBecomeEntries) {
  TempDir dir;
  for (const auto& c : ScanCases()) {
    SCOPED_TRACE(c.what);
    std::string path = dir / "t.tap";
    WriteWholeFile(path, c.bytes);
    TapeListing listing = ListTape(path);
    EXPECT_EQ(listing.openResult, c.openResult);
    // ASSERT rather than EXPECT, so the loop below never indexes past the listed entries.
    ASSERT_EQ(listing.entries.size(), c.entries.size());
    for (size_t i = 0; i < c.entries.size(); ++i) {
      const auto& got = listing.entries[i];
      const auto& want = c.entries[i];
      EXPECT_EQ(got.name, want.name);
      // Packed and unpacked sizes are equal for every entry, and both are 0 without data.
      int32_t size = want.size == kNone ? 0 : want.size;
      EXPECT_EQ(got.packedSize, size);
      EXPECT_EQ(got.unpackedSize, size);
      // The time the data block was attached; none without data.
      EXPECT_EQ(got.fileTime == 0, want.size == kNone) << got.fileTime;
    }
  }
}

TEST(TapeScan, RecordsCarryThePathAndNothingElse) {
  TempDir dir;
  std::string path = dir / "t.tap";
  WriteWholeFile(path, TapeBuilder().File(3, "a", {1, 2}).bytes());
  std::vector<char> name(path.begin(), path.end());
  name.push_back(0);
  ox::tape::TapeImage* image = nullptr;
  ASSERT_TRUE(ox::tape::OpenTapeImage(name.data(), ox::tape::kReadAccess, ox::tape::Module().naming, &image).ok());
  ASSERT_NE(image, nullptr);
  // The record carries the archive name, while every listed numeric field is 0 and no comment
  // buffer is set.
  const ox::host::HeaderRecord& r = *ox::tape::CurrentTapeRecord(image);
  EXPECT_STREQ(r.archiveName, path.c_str());
  EXPECT_EQ(r.flags | r.hostSystem | r.crc | r.unpackingVersion | r.method | r.fileAttributes, 0);
  EXPECT_EQ(r.commentBuffer, nullptr);
  const ox::tape::TapeEntry& e = image->entry(0);
  // Entries point at the flag bytes of their blocks.
  EXPECT_EQ(e.headerAt, 2u);
  EXPECT_EQ(e.dataAt, 23u);
  // FinishExport turns the close status into a host result, where 0 means closed.
  EXPECT_EQ(ox::FinishExport(ox::tape::CloseTapeImage(image)), 0);
}

TEST(TapeScan, PathLengthLimit) {
  TempDir dir;
  std::string base = oxtest::DeepFolder(dir.path(), 960) + oxtest::kSep;
  for (size_t length : {1023u, 1024u}) {
    SCOPED_TRACE(length);
    // The 'p' filler is sized so that the base, the filler and ".tap" add up to exactly length
    // bytes.
    std::string path = base + std::string(length - base.size() - 4, 'p') + ".tap";
    ASSERT_EQ(path.size(), length);
    WriteWholeFile(path, TapeBuilder().Data({1}).bytes());
    TapeListing listing;
    std::string boxes = ShownBoxes([&] { listing = ListTape(path); });
    // A path of 1023 characters opens silently. One of 1024 fails with 15 and shows one message
    // box.
    if (length == 1023) {
      EXPECT_EQ(listing.openResult, 0);
      EXPECT_EQ(boxes, "");
    } else {
      EXPECT_EQ(listing.openResult, 15);
      EXPECT_EQ(boxes, "Vorkel Error: Error 291\n");
    }
  }
}

TEST(TapeScan, MissingFileIsAnOpenError) {
  TempDir dir;
  EXPECT_EQ(ListTape(dir / "none.tap").openResult, 15);
}

TEST(TapeScan, EveryFailedAllocationIsOutOfMemoryAndLeavesNothing) {
  TempDir dir;
  std::string path = dir / "t.tap";
  TapeBuilder tape;
  // Twelve named files, with names a, b and c repeating, each followed by a headerless block, give
  // 24 entries. The repeated names exercise the numbering of equal names.
  for (int i = 0; i < 12; ++i) tape.File(3, std::string(1, static_cast<char>('a' + i % 3)), {static_cast<uint8_t>(i)}).Data({1});
  WriteWholeFile(path, tape.bytes());
  uint64_t before = ox::AllocationCount();
  ASSERT_EQ(ListTape(path).entries.size(), 24u);
  uint64_t used = ox::AllocationCount() - before;
  ASSERT_GT(used, 3u);
  // Each allocation that a successful listing makes is failed in turn, and every one must give 11.
  for (uint64_t n = 1; n <= used; ++n) {
    SCOPED_TRACE(n);
    oxtest::ScopedAllocationFailure failing(n);
    EXPECT_EQ(ListTape(path).openResult, 11);
  }
  // The file stays free to be opened for writing: every handle went.
  plat::Handle h;
  // The file is opened for read and write with no sharing, which succeeds only if the failed
  // listings left no handle open.
  ASSERT_TRUE(plat::OpenFile(path.c_str(), plat::kAccessRead | plat::kAccessWrite, plat::kShareNone,
                             plat::Disposition::kOpenExisting, 0, &h));
  plat::CloseFile(h);
}

TEST(TapeScan, EveryFailedFileOperationIsAnOpenError) {
  TempDir dir;
  std::string path = dir / "t.tap";
  WriteWholeFile(path, TapeBuilder().File(3, "a", {1}).bytes());
  uint64_t before = plat::FileOperationCount();
  ASSERT_EQ(ListTape(path).openResult, 0);
  uint64_t opening = 3;  // open, size, reading the blocks; the release after them does not count
  ASSERT_GE(plat::FileOperationCount() - before, opening);
  // Failing any of the first three counted file operations must give 15.
  for (uint64_t n = 1; n <= opening; ++n) {
    SCOPED_TRACE(n);
    oxtest::ScopedFileFault failing(n);
    EXPECT_EQ(ListTape(path).openResult, 15);
  }
}

// The sum is the XOR of the first n bytes, so 0xFF ^ 0x0F ^ 0xF0 is 0. Adding 0x55 makes it
// nonzero. PutTapeSum stores the sum of the first 4 bytes, 0x55, at index 4, after which the
// 5-byte run sums to 0. An empty run sums to 0.
TEST(TapeSum, XorOfTheRun) {
  uint8_t bytes[5] = {0xFF, 0x0F, 0xF0, 0x55, 0};
  EXPECT_TRUE(ox::tape::TapeSumIsZero(bytes, 0));
  EXPECT_TRUE(ox::tape::TapeSumIsZero(bytes, 3));
  EXPECT_FALSE(ox::tape::TapeSumIsZero(bytes, 4));
  ox::tape::PutTapeSum(bytes, 4);
  EXPECT_EQ(bytes[4], 0x55);
  EXPECT_TRUE(ox::tape::TapeSumIsZero(bytes, 5));
}

// Runs longer than a word: a change of any one byte, in the words or the tail, is seen.
TEST(TapeSum, EveryByteOfALongRunCounts) {
  // The lengths include multiples of 8 and ones with a remainder (19 and 67). Flipping bit 0x40 of
  // any byte, the stored sum included, must be detected, and each byte is restored before the
  // next.
  for (uint32_t n : {8u, 19u, 64u, 67u}) {
    std::vector<uint8_t> run(n + 1);
    for (uint32_t i = 0; i < n; ++i) run[i] = static_cast<uint8_t>(i * 37 + 1);
    ox::tape::PutTapeSum(run.data(), n);
    ASSERT_TRUE(ox::tape::TapeSumIsZero(run.data(), n + 1)) << n;
    for (uint32_t i = 0; i <= n; ++i) {
      run[i] ^= 0x40;
      EXPECT_FALSE(ox::tape::TapeSumIsZero(run.data(), n + 1)) << n << " " << i;
      run[i] ^= 0x40;
    }
  }
}

// Long prefixes bring names near their limit: a suffix that does not fit is the
// tape plugin's own "022", and the whole open fails with it.
TEST(TapeNames, SuffixThatDoesNotFitFailsTheOpen) {
  ox::tape::TapeModule& module = ox::tape::Module();
  // Restores the shared naming mode when the test ends, so the prefixes changed here reach no
  // other test.
  oxtest::ScopedValue<ox::NamingMode> saved(module.naming);
  for (auto& prefix : module.naming.FieldPrefix) strcpy(prefix, "0123456789abcdefghi");
  TempDir dir;
  std::string path = dir / "t.tap";
  WriteWholeFile(path, TapeBuilder().File(3, "abc", {1}).bytes());
  TapeListing single = ListTape(path);
  ASSERT_EQ(single.openResult, 0);
  // With every prefix 19 characters long, a single entry's name is 140 characters.
  EXPECT_EQ(single.entries[0].name.size(), 140u);
  WriteWholeFile(path, TapeBuilder().File(3, "abc", {1}).File(3, "abc", {1}).bytes());
  TapeListing twice;
  std::string boxes = ShownBoxes([&] { twice = ListTape(path); });
  // The second equal name needs a "[2]" suffix that does not fit, so the whole open fails with 1
  // and shows "022".
  EXPECT_EQ(twice.openResult, 1);
  EXPECT_EQ(boxes, "Vorkel Error: 022\n");
}

TEST(TapeNames, FollowTheLiveNamingMode) {
  ox::tape::TapeModule& module = ox::tape::Module();
  oxtest::ScopedValue<ox::NamingMode> saved(module.naming);
  TempDir dir;
  std::string path = dir / "t.tap";
  WriteWholeFile(path, TapeBuilder().File(3, "screen", Pattern(6912), 16384, 32768).bytes());
  // Names are built from the naming mode at listing time. In decimal each parameter takes five
  // digits and the last two take three each: FF becomes 255 and 01 becomes 001.
  module.naming.ParamsInDecimal = 1;
  EXPECT_EQ(ListTape(path).names(), std::vector<std::string>{"screen.3  06912 16384 32768 00000 255 001"});
  saved.Restore();
  EXPECT_EQ(ListTape(path).names(), std::vector<std::string>{kScreen});
}
