// TR-DOS files out of an image and back in through the plugins: every file of the sample
// disks copied to PC files and added to a new disk lists and holds the same; a file
// copied through a tape gets its letter, start, length and autostart again.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/naming/naming.h"
#include "disk/trdos/trdos_entry.h"
#include "disk/trdos/trdos_names.h"
#include "disk_write.h"
#include "host_calls.h"
#include "image_builder.h"
#include "plugins.h"
#include "skip_or_fail.h"
#include "temp_dir.h"
#include "trdos_builder.h"
#include "trdos_write.h"

using namespace ox::disk::trdos;
using oxtest::Exports;
using Bytes = std::vector<uint8_t>;

namespace fs = std::filesystem;

namespace {

struct Listed {
  std::string name;
  Bytes bytes;
  bool operator==(const Listed&) const = default;
};
void PrintTo(const Listed& l, std::ostream* os) { *os << l.name << " (" << l.bytes.size() << " bytes)"; }

// The files a TRD lists that read, with what they extract to.
std::vector<Listed> Files(const Bytes& image) {
  auto catalog = std::make_unique<TrdosCatalog>();
  auto names = std::make_unique<TrdosNames>();
  EXPECT_TRUE(ReadCatalog(TrdosKind::kTrd, image.data(), image.size(), catalog.get()).ok());
  EXPECT_TRUE(ListedTrdosNames(*catalog, ox::DefaultNamingMode(), names.get()).ok());
  std::vector<Listed> files;
  for (uint32_t i = 0; i < catalog->count; ++i) {
    const CatalogEntry& e = catalog->entries[i];
    const EntryExtent extent = ExtentOf(*catalog, e);
    if (e.deleted || extent.broken) continue;
    const auto* from = image.data() + e.dataAt;
    files.push_back({names->names[i].text, Bytes(from, from + extent.bytes)});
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
    const std::vector<Listed> files = Files(oxtest::ReadWholeFile(entry.path().string()));
    fs::create_directories(dir / "pc");
    for (const Listed& f : files) oxtest::MakeFile(dir / "pc" + "/" + f.name, f.bytes);
    const std::string copy = dir / "copy.trd";
    ASSERT_EQ(oxtest::PackVia(vorkel, Exports::kWide, copy, nullptr, dir / "pc", NamesOf(files), 0), 0);
    EXPECT_EQ(Files(oxtest::ReadWholeFile(copy)), files);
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
  const std::vector<Listed> files = Files(original);
  ASSERT_EQ(files.size(), 5u);
  for (const Listed& f : files) oxtest::MakeFile(dir / "pc" + "/" + f.name, f.bytes);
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
