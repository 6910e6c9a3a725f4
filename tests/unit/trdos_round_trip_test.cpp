// TR-DOS files out of an image and back in through the plugins: every file of the sample
// disks copied to PC files and added to a new disk lists and holds the same; a file
// copied through a tape gets its letter, start, length and autostart again.
#include <gtest/gtest.h>

#include <filesystem>

#include "host_calls.h"
#include "image_builder.h"
#include "plugins.h"
#include "skip_or_fail.h"
#include "tape_builder.h"
#include "temp_dir.h"
#include "trdos_builder.h"
#include "trdos_write.h"

using oxtest::Exports;
using Bytes = std::vector<uint8_t>;

namespace fs = std::filesystem;

namespace {

struct Listed {
  std::string name;
  uint32_t size;
  Bytes bytes;
  bool operator==(const Listed&) const = default;
};
void PrintTo(const Listed& l, std::ostream* os) { *os << l.name << " (" << l.size << " bytes)"; }

// The files the plugin lists in an image that extract (into `folder`), with their bytes.
std::vector<Listed> Extracted(const std::string& image, const std::string& folder) {
  const oxtest::HostListing listing = oxtest::ListVia(oxtest::BuiltPlugin("Vorkel"), Exports::kWide, image, folder);
  EXPECT_EQ(listing.openResult, 0);
  std::vector<Listed> files;
  for (size_t i = 0; i < listing.entries.size(); ++i) {
    const oxtest::HostEntry& e = listing.entries[i];
    if (listing.processed[i] == 0) files.push_back({e.name, e.size, oxtest::ReadFileAt(folder + oxtest::kSep + e.name)});
  }
  return files;
}

std::vector<std::string> NamesOf(const std::vector<Listed>& files) {
  std::vector<std::string> names;
  for (const Listed& f : files) names.push_back(f.name);
  return names;
}

}  // namespace

TEST(TrdosRoundTrip, EverySampleFileComesBackFromPcFilesAsItWas) {
  const std::string samples = oxtest::SamplesDir();
  if (samples.empty()) OX_SKIP_OR_FAIL("the sample files are not at hand");
  const oxhost::Plugin& vorkel = oxtest::BuiltPlugin("Vorkel");
  for (const auto& entry : fs::directory_iterator(fs::path(samples) / "trd")) {
    SCOPED_TRACE(entry.path().filename().string());
    oxtest::TempDir dir;
    fs::create_directories(dir / "pc");
    const std::vector<Listed> files = Extracted(entry.path().string(), dir / "pc");
    const std::string copy = dir / "copy.trd";
    ASSERT_EQ(oxtest::PackVia(vorkel, Exports::kWide, copy, nullptr, dir / "pc", NamesOf(files), 0), 0);
    EXPECT_EQ(Extracted(copy, dir / "again"), files);
  }
}

TEST(TrdosRoundTrip, AFileCopiedThroughATapeGetsItsRecordAgain) {
  const oxhost::Plugin& vorkel = oxtest::BuiltPlugin("Vorkel");
  const oxhost::Plugin& nalmet = oxtest::BuiltPlugin("Nalmet");
  oxtest::TrdBuilder b;
  b.Add(oxtest::TrdosBasic("run", oxtest::Pattern(100, 1), 10, 80));
  b.Add(oxtest::TrdosBasic("norun", oxtest::Pattern(30, 2), 0));
  oxtest::TrdosFile numbers = oxtest::TrdosCode("nums", 0, 20);
  numbers.letter = 'D';
  numbers.data.insert(numbers.data.end(), {0x80, 0xAA, 0x00, 0x81});
  b.Add(numbers);
  b.Add(oxtest::TrdosCode("screen", 16384, 6912));
  oxtest::TrdosFile hash = oxtest::TrdosCode("data", 1234, 300);
  hash.letter = '#';
  b.Add(hash);
  const Bytes original = b.Truncated();

  oxtest::TempDir dir;
  oxtest::WriteWholeFile(dir / "original.trd", original);
  const std::vector<Listed> files = Extracted(dir / "original.trd", dir / "pc");
  ASSERT_EQ(files.size(), 5u);
  const std::string tape = dir / "copy.tap", disk = dir / "back.trd";
  ASSERT_EQ(oxtest::PackVia(nalmet, Exports::kWide, tape, nullptr, dir / "pc", NamesOf(files), 0), 0);
  const oxtest::HostListing listed = oxtest::ListVia(nalmet, Exports::kWide, tape, dir / "out");
  std::vector<std::string> names;
  for (const oxtest::HostEntry& e : listed.entries) names.push_back(e.name);
  EXPECT_EQ(names, NamesOf(files));  // a proper tape file each, under the same name
  ASSERT_EQ(oxtest::PackVia(vorkel, Exports::kWide, disk, nullptr, dir / "out", names, 0), 0);
  const Bytes back = oxtest::ReadWholeFile(disk);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(files[i].name);
    Bytes record = oxtest::TrdRecord(back, i), was = oxtest::TrdRecord(original, i);
    // Letter, start, length and sector count; and the sectors, trailer and autostart included.
    EXPECT_EQ(Bytes(record.begin() + 8, record.begin() + 14), Bytes(was.begin() + 8, was.begin() + 14));
    const uint32_t first = record[15] * 16u + record[14], wasFirst = was[15] * 16u + was[14];
    EXPECT_EQ(oxtest::TrdSectors(back, first, record[13]), oxtest::TrdSectors(original, wasFirst, was[13]));
  }
}
