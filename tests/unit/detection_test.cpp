// Detection by content: each plugin says yes for a file it opens without failure and that
// holds something, whatever the file's name, and no for anything else.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/base/bytes.h"
#include "host_calls.h"
#include "image_builder.h"
#include "listing.h"
#include "plugins.h"
#include "skip_or_fail.h"
#include "tape_builder.h"
#include "tzx_builder.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using oxtest::Exports;
using oxtest::kSep;

namespace {

const oxhost::Plugin& Disk() { return oxtest::BuiltPlugin("Vorkel"); }
const oxhost::Plugin& Tape() { return oxtest::BuiltPlugin("Nalmet"); }

// Both exports give the same answer; this is it.
int Detect(const oxhost::Plugin& plugin, const std::string& path) {
  int ansi = oxtest::DetectVia(plugin, Exports::kAnsi, path);
  EXPECT_EQ(oxtest::DetectVia(plugin, Exports::kWide, path), ansi) << path;
  return ansi;
}

// What detection promises: yes exactly when the open succeeds and lists something (an
// archival tape holds its signature whatever blocks it has).
bool OpensWithEntries(const oxhost::Plugin& plugin, const std::string& path, bool archival = false) {
  oxtest::Listing listing = oxtest::ListArchive(plugin, path);
  return listing.openResult == 0 && (archival || !listing.entries.empty());
}

std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace

// The real images under names that say nothing; every sample also checked against what
// the open makes of it.
TEST(Detection, RealSamplesAreKnownByTheirContent) {
  const std::string samples = oxtest::SamplesDir();
  if (samples.empty()) OX_SKIP_OR_FAIL("the sample files are not at hand");
  oxtest::TempDir dir;
  int disks = 0, tapes = 0, tzx = 0, n = 0;
  for (const auto& entry : fs::recursive_directory_iterator(samples)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
    const std::string folder = entry.path().parent_path().filename().string();
    const std::string renamed = dir / ("sample" + std::to_string(++n) + ".bin");
    fs::copy_file(entry.path(), renamed);
    SCOPED_TRACE(entry.path().string());
    const int disk = Detect(Disk(), renamed), tape = Detect(Tape(), renamed);
    // Disk images of every format the disk plugin reads; a single TR-DOS file is none.
    if (folder == "mbd" || folder == "trd" || folder == "scl") {
      EXPECT_EQ(disk, 1);
      ++disks;
    } else {
      EXPECT_EQ(disk, 0);
    }
    if (folder == "tap") {
      EXPECT_EQ(tape, 1);
      ++tapes;
    }
    if (folder == "mbd" || folder == "trd" || folder == "scl") {
      EXPECT_EQ(tape, 0);
    }
    EXPECT_EQ(tape == 1, OpensWithEntries(Tape(), renamed, folder == "tzx"));
    if (folder == "tzx") tzx += tape;
  }
  EXPECT_GE(tzx, 30);
  EXPECT_GE(disks, 31);
  EXPECT_GT(tapes, 0);
}

TEST(Detection, OtherFilesAreNotImages) {
  oxtest::TempDir dir;
  std::mt19937 random(20);
  std::vector<uint8_t> noise(8192);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  const std::vector<uint8_t> zip = {'P', 'K', 3, 4, 20, 0, 0, 0, 8, 0, 0x21, 0x5A, 0x6B, 0x4C, 0, 0, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"text", Text("10 PRINT \"HELLO\"\r\n20 GOTO 10\r\n")},
      {"zip", zip},
      {"random bytes", noise},
      {"one sector of zeros", std::vector<uint8_t>(1024, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / (std::string(c.what) + ".mbd");
    oxtest::WriteWholeFile(path, c.bytes);
    EXPECT_EQ(Detect(Disk(), path), 0);
    EXPECT_EQ(Detect(Tape(), path), 0);
  }
  EXPECT_EQ(Detect(Disk(), dir / "missing.mbd"), 0);
  EXPECT_EQ(Detect(Tape(), dir / "missing.tap"), 0);
}

// A tape is walked block by block to its very end, header checksums checked, data not.
TEST(Detection, TapesWalkExactlyToTheirEnd) {
  oxtest::TempDir dir;
  using oxtest::TapeBuilder;
  const std::vector<uint8_t> sound = TapeBuilder().File(3, "game", {1, 2, 3}).bytes();
  std::vector<uint8_t> trailing = sound;
  trailing.push_back(0);
  std::vector<uint8_t> pastTheEnd = sound;
  ox::WriteU16(pastTheEnd.data() + 21, 10);  // the data block claims more than is there
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int expected;
  } cases[] = {
      {"a file", sound, 1},
      {"a block without a header", TapeBuilder().Data({1, 2}).bytes(), 1},
      {"a data block with a bad checksum", TapeBuilder().File(3, "game", {1, 2}).BreakSum().bytes(), 1},
      {"a header and a header", TapeBuilder().Header(3, "a", 1).Header(3, "b", 1).Data({7}).bytes(), 1},
      {"a header at the end", TapeBuilder().File(3, "game", {1}).Header(3, "last", 1).bytes(), 0},
      {"a header with a bad checksum", TapeBuilder().Header(3, "game", 1).BreakSum().Data({1}).bytes(), 0},
      {"a byte after the last block", trailing, 0},
      {"a block past the end", pastTheEnd, 0},
      {"a block shorter than its flag and sum", TapeBuilder().Raw({1, 0, 0xFF}).bytes(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / (std::string(c.what) + ".dat");
    oxtest::WriteWholeFile(path, c.bytes);
    EXPECT_EQ(Detect(Tape(), path), c.expected);
    EXPECT_EQ(c.expected == 1, OpensWithEntries(Tape(), path));
    EXPECT_EQ(Detect(Disk(), path), 0);
  }
}

// An archival tape is one by its signature and revision, and its blocks walk to its end;
// it need hold no data block.
TEST(Detection, ArchivalTapes) {
  oxtest::TempDir dir;
  using oxtest::TzxBuilder;
  const std::vector<uint8_t> header = oxtest::TapBlockData(oxtest::TapeBuilder().Header(3, "a", 1).bytes())[0];
  std::vector<uint8_t> cut = TzxBuilder().Text("cut").bytes();
  cut.pop_back();
  std::vector<uint8_t> shortHeader = TzxBuilder().bytes();
  shortHeader.pop_back();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int expected;
  } cases[] = {
      {"only the file header", TzxBuilder().bytes(), 1},
      {"blocks of every other kind", [] { TzxBuilder t; return oxtest::EveryOtherBlock(t).bytes(); }(), 1},
      {"a header alone at the end", TzxBuilder().Standard(header).bytes(), 1},
      {"a block cut short", cut, 0},
      {"a cut file header", shortHeader, 0},
      {"another major revision", TzxBuilder(2, 0).bytes(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / (std::string(c.what) + ".dat");
    oxtest::WriteWholeFile(path, c.bytes);
    EXPECT_EQ(Detect(Tape(), path), c.expected);
    EXPECT_EQ(c.expected == 1, OpensWithEntries(Tape(), path, true));
    EXPECT_EQ(Detect(Disk(), path), 0);
  }
}

// A disk image passes the checks of its volume: sizes, boot sector and FAT. Its directories
// are not read, so an empty image is one too.
TEST(Detection, DiskImagesPassTheirVolumeChecks) {
  oxtest::TempDir dir;
  oxtest::ImageBuilder fresh;
  std::vector<uint8_t> badSum = oxtest::ImageBuilder().Build();
  badSum[2048 + 1] ^= 1;  // the FAT's checksum byte
  std::vector<uint8_t> odd = oxtest::ImageBuilder().Build();
  odd.pop_back();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int expected;
  } cases[] = {
      {"an empty image", fresh.Build(), 1},
      {"a bad FAT checksum", badSum, 0},
      {"a size that is no number of sectors", odd, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / (std::string(c.what) + ".tap");
    oxtest::WriteWholeFile(path, c.bytes);
    EXPECT_EQ(Detect(Disk(), path), c.expected);
    EXPECT_EQ(Detect(Tape(), path), 0);
  }
  // Larger than the reading side opens.
  const std::string large = dir / "large.mbd";
  oxtest::WriteWholeFile(large, fresh.Build());
  fs::resize_file(large, 64 * 1024 * 1024 + 1024);
  EXPECT_EQ(Detect(Disk(), large), 0);
}

// A renamed image in a folder the ANSI exports cannot name.
TEST(Detection, TheWideExportFindsImagesAtAnyPath) {
  oxtest::TempDir dir;
  const std::string folder = dir / "\xce\xb1\xce\xb2\xce\xb3 \xf0\x9f\x98\x80";
  oxtest::MakeFoldersAt(folder);
  const std::string disk = folder + kSep + "\xd0\xb4\xd0\xb8\xd1\x81\xd0\xba", tape = folder + kSep + "\xe5\xb8\xaf";
  ASSERT_TRUE(oxtest::WriteFileAt(disk, oxtest::ImageBuilder().Build()));
  ASSERT_TRUE(oxtest::WriteFileAt(tape, oxtest::TapeBuilder().File(3, "game", {1}).bytes()));
  EXPECT_EQ(oxtest::DetectVia(Disk(), Exports::kWide, disk), 1);
  EXPECT_EQ(oxtest::DetectVia(Tape(), Exports::kWide, tape), 1);
  EXPECT_EQ(oxtest::DetectVia(Disk(), Exports::kWide, tape), 0);
  EXPECT_EQ(oxtest::DetectVia(Tape(), Exports::kWide, disk), 0);
}
