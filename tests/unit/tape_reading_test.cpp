/*
 * Tests for reading a tape image through the export layer. Each test writes a tape built by
 * TapeBuilder into a fresh temporary directory and opens it read-only through the fixture. It then
 * walks the entries with CurrentTapeRecord and ProcessTapeEntry and finishes with CloseTapeImage.
 * Each entry point is wrapped in FinishExport, which turns the call into an integer result code.
 * File and allocation faults armed by the scoped helpers make individual operations fail, so the
 * error results can be checked. Each test opens its image before arming a fault and disarms the
 * fault before closing, so a fault lands only on the step under test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tape/plugin/tape_module.h"
#include "common/exports/export_layer.h"
#include "common/base/dos_time.h"
#include "image_builder.h"
#include "platform/file.h"
#include "platform/time.h"
#include "scoped_faults.h"
#include "tape/read/tape_image.h"
#include "tape/read/tape_reading.h"
#include "tape_builder.h"
#include "tape_support.h"
#include "temp_dir.h"

using namespace oxtest;
using ox::tape::CloseTapeImage;
using ox::tape::CurrentTapeRecord;
using ox::tape::ProcessTapeEntry;
using ox::tape::TapeImage;

namespace {

// Fixture that turns tape bytes into an opened image: one temporary directory per test, holding
// one tape file named t.tap.
class TapeReading : public testing::Test {
 protected:
  // Writes the bytes to t.tap and opens the file for reading. It returns nullptr if opening fails,
  // which callers catch with ASSERT_NE. The check is an EXPECT because gtest allows ASSERT_* only
  // in functions that return void.
  TapeImage* Open(const std::vector<uint8_t>& bytes) {
    path_ = dir_ / "t.tap";
    WriteWholeFile(path_, bytes);
    // A writable, zero-terminated copy of the path, kept in a member so the buffer lives as long
    // as the fixture.
    name_.assign(path_.begin(), path_.end());
    name_.push_back(0);
    TapeImage* image = nullptr;
    EXPECT_EQ(ox::FinishExport(ox::tape::OpenTapeImage(name_.data(), ox::tape::kReadAccess, ox::tape::Module().naming, &image)), 0);
    return image;
  }

  TempDir dir_;
  std::string path_;
  std::vector<char> name_;
};

}  // namespace

// A file entry (header plus data) followed by a bare data block lists as two records. Once the
// list is exhausted, every further call keeps reporting the end with result 10.
TEST_F(TapeReading, WalksForwardOnlyAndEndsForGood) {
  TapeImage* image = Open(TapeBuilder().File(3, "a", {1}).Data({2, 3}).bytes());
  ASSERT_NE(image, nullptr);
  const ox::host::HeaderRecord* first = CurrentTapeRecord(image);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(CurrentTapeRecord(image), first);  // twice without ProcessFile: the same entry
  EXPECT_EQ(ox::FinishExport(ProcessTapeEntry(image, ox::host::kSkip, nullptr, nullptr)), 0);
  // The bare data block has no header of its own and is listed under the name headerless1.
  EXPECT_STREQ(CurrentTapeRecord(image)->fileName, "headerless1");
  EXPECT_EQ(ox::FinishExport(ProcessTapeEntry(image, ox::host::kTest, nullptr, nullptr)), 0);
  // Three passes show the end state does not reset after it has been reported.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(CurrentTapeRecord(image), nullptr);
    // Outside the host's order: nothing past the list is touched.
    EXPECT_EQ(ox::FinishExport(ProcessTapeEntry(image, ox::host::kExtract, nullptr, (dir_ / "x").c_str())), 10);
  }
  // The extract call past the end created nothing at the requested path.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "x"));
  EXPECT_EQ(ox::FinishExport(CloseTapeImage(image)), 0);
}

// Three entries: a header with a zero-length body, a full file of 300 bytes, and an empty block.
// The first and third must each produce an empty file, and the second must produce exactly the
// body.
TEST_F(TapeReading, ExtractsExactlyTheBodyWithTheTimeOfExtraction) {
  std::vector<uint8_t> body = Pattern(300);
  TapeImage* image = Open(TapeBuilder().Header(0, "nodata", 0).File(3, "a", body).Block(7, {}).bytes());
  ASSERT_NE(image, nullptr);
  std::string nodata = dir_ / "nodata", full = dir_ / "full", empty = dir_ / "empty";
  // Current system time converted to a file time, the same kind of value GetFileLastWriteTime
  // returns, so the two can be compared directly.
  auto now = [] {
    plat::SystemTime st;
    plat::GetSystemTime(&st);
    uint64_t t = 0;
    plat::SystemTimeToFileTime(st, &t);
    return t;
  };
  uint64_t before = now();
  EXPECT_EQ(ox::FinishExport(ProcessTapeEntry(image, ox::host::kExtract, nullptr, nodata.c_str())), 0);
  EXPECT_EQ(ox::FinishExport(ProcessTapeEntry(image, ox::host::kExtract, nullptr, full.c_str())), 0);
  EXPECT_EQ(ox::FinishExport(ProcessTapeEntry(image, ox::host::kExtract, nullptr, empty.c_str())), 0);
  uint64_t after = now();
  EXPECT_EQ(ReadWholeFile(nodata), std::vector<uint8_t>{});
  EXPECT_EQ(ReadWholeFile(full), body);
  EXPECT_EQ(ReadWholeFile(empty), std::vector<uint8_t>{});
  // Only the header-based entries are checked for their time.
  for (const std::string& p : {nodata, full}) {
    plat::Handle h;
    ASSERT_TRUE(plat::OpenFile(p.c_str(), plat::kAccessRead, plat::kShareRead, plat::Disposition::kOpenExisting, 0, &h));
    uint64_t t;
    ASSERT_TRUE(plat::GetFileLastWriteTime(h, &t));
    plat::CloseFile(h);
    // The time of extraction, cut to an even second.
    EXPECT_LE(t, after);
    // The stored time may lie up to two seconds (20000000 units) before the start, because the
    // time is cut down to an even second.
    EXPECT_GE(t + 20000000ULL, before);
    // A whole second: no remainder in the sub-second units, 10000000 of which make one second.
    EXPECT_EQ(t % 10000000ULL, 0u);
  }
  EXPECT_EQ(ox::FinishExport(CloseTapeImage(image)), 0);
}

// Three files whose checksums are broken. Skipping an entry does not check the checksum, so it
// returns 0. Testing and extracting both return 13, and a failed extraction leaves no file behind.
TEST_F(TapeReading, BadDataShowsOnTestAndExtractOnly) {
  TapeImage* image = Open(TapeBuilder().File(3, "a", {1, 2}).BreakSum().File(3, "b", {3}).BreakSum()
                              .File(3, "c", {4}).BreakSum().bytes());
  ASSERT_NE(image, nullptr);
  std::string target = dir_ / "out";
  EXPECT_EQ(ox::FinishExport(ProcessTapeEntry(image, ox::host::kSkip, nullptr, nullptr)), 0);
  EXPECT_EQ(ox::FinishExport(ProcessTapeEntry(image, ox::host::kTest, nullptr, nullptr)), 13);
  EXPECT_EQ(ox::FinishExport(ProcessTapeEntry(image, ox::host::kExtract, nullptr, target.c_str())), 13);
  EXPECT_FALSE(std::filesystem::exists(target));
  // The result of the close is not part of this check.
  ox::FinishExport(CloseTapeImage(image));
}

// A non-null DestPath is ignored on a skip. On a test or an extract it shows the message box and
// returns 24, and the entry still counts as processed.
TEST_F(TapeReading, DestinationPathIsRefusedExceptOnSkip) {
  TapeImage* image = Open(TapeBuilder().Data({1}).Data({2}).Data({3}).Data({4}).bytes());
  ASSERT_NE(image, nullptr);
  std::string target = dir_ / "out";
  char path[] = "somewhere";
  int32_t result = -1;
  // ShownBoxes runs the lambda and returns the text of every message box shown meanwhile, so an
  // empty string means none was shown.
  EXPECT_EQ(ShownBoxes([&] { result = ox::FinishExport(ProcessTapeEntry(image, ox::host::kSkip, path, nullptr)); }), "");
  EXPECT_EQ(result, 0);
  const std::string box = "Vorkel error: DestPath is not null.\nPlease report this error to plugin author.\n";
  EXPECT_EQ(ShownBoxes([&] { result = ox::FinishExport(ProcessTapeEntry(image, ox::host::kTest, path, nullptr)); }), box);
  EXPECT_EQ(result, 24);
  EXPECT_EQ(ShownBoxes([&] { result = ox::FinishExport(ProcessTapeEntry(image, ox::host::kExtract, path, target.c_str())); }), box);
  EXPECT_EQ(result, 24);
  EXPECT_FALSE(std::filesystem::exists(target));
  // Three of the four blocks were processed, so the fourth is current.
  EXPECT_STREQ(CurrentTapeRecord(image)->fileName, "headerless4");  // the refused entries were consumed
  ox::FinishExport(CloseTapeImage(image));
}

// Each case arms a fault on one step of the extraction. Per the case names, step 1 is the create,
// step 2 the write, step 3 setting the time and step 4 the close. A failed time is ignored, and
// the other codes match those ResultText maps to opening, writing and writing.
TEST_F(TapeReading, ExtractionFailures) {
  struct Case {
    const char* what;
    uint64_t fault;  // the n-th file operation of the extraction fails; 0: none
    plat::FileFault kind;
    bool badTarget;
    int32_t result;
  } cases[] = {
      {"target cannot be created", 0, plat::FileFault::kFail, true, 16},
      {"create fails", 1, plat::FileFault::kFail, false, 16},
      {"write fails", 2, plat::FileFault::kFail, false, 19},
      {"write moves less than asked", 2, plat::FileFault::kShort, false, 19},
      {"setting the time fails: ignored", 3, plat::FileFault::kFail, false, 0},
      {"close fails", 4, plat::FileFault::kFail, false, 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TapeImage* image = Open(TapeBuilder().File(3, "a", Pattern(10)).bytes());
    ASSERT_NE(image, nullptr);
    // A target inside a missing directory cannot be created even with no fault armed.
    std::string target = c.badTarget ? dir_ / "no-such-dir/out" : dir_ / "out";
    oxtest::ScopedFileFault failing(c.fault, c.kind);  // 0: nothing armed
    EXPECT_EQ(ox::FinishExport(ProcessTapeEntry(image, ox::host::kExtract, nullptr, target.c_str())), c.result);
    // Disarmed before closing, so the close succeeds in every case.
    failing.Disarm();
    EXPECT_EQ(ox::FinishExport(CloseTapeImage(image)), 0);
  }
}

// A small tape is read whole while it is listed; a block that is no longer at hand is
// read again when it is tested or extracted, and a failed read is a read error.
TEST_F(TapeReading, BlocksReadAgainAfterTheListing) {
  // The first file is large, so its block is not kept from the listing, unlike the 10-byte second
  // file.
  const std::vector<uint8_t> large = Pattern(65533, 3);
  const std::vector<uint8_t> bytes = TapeBuilder().File(3, "a", large).File(3, "b", Pattern(10)).bytes();
  TapeImage* image = Open(bytes);
  ASSERT_NE(image, nullptr);
  // With the first file operation failing, the re-read of the block fails and the test returns 18.
  oxtest::ScopedFileFault failing(1);
  EXPECT_EQ(ox::FinishExport(ProcessTapeEntry(image, ox::host::kTest, nullptr, nullptr)), 18);
  failing.Disarm();
  EXPECT_EQ(ox::FinishExport(CloseTapeImage(image)), 0);
  // A fresh image without faults: the block is read again in full for the extract. The small
  // second file then tests without any new read.
  image = Open(bytes);
  ASSERT_NE(image, nullptr);
  std::string target = dir_ / "a";
  EXPECT_EQ(ox::FinishExport(ProcessTapeEntry(image, ox::host::kExtract, nullptr, target.c_str())), 0);
  EXPECT_EQ(ReadWholeFile(target), large);
  EXPECT_EQ(ox::FinishExport(ProcessTapeEntry(image, ox::host::kTest, nullptr, nullptr)), 0);
  EXPECT_EQ(ox::FinishExport(CloseTapeImage(image)), 0);
}

// An empty tape closes cleanly. A tape whose only file close fails returns 17 from CloseTapeImage.
TEST_F(TapeReading, CloseReportsFailedReleasesAndNotMissingOnes) {
  TapeImage* empty = Open({});
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(ox::FinishExport(CloseTapeImage(empty)), 0);
  TapeImage* image = Open(TapeBuilder().Data({1}).bytes());
  ASSERT_NE(image, nullptr);
  oxtest::ScopedFileFault failing(1);  // closing the file: a reading handle maps nothing
  EXPECT_EQ(ox::FinishExport(CloseTapeImage(image)), 17);
}
