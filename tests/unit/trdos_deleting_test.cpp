// Deleting from TRD disks as TR-DOS erases, and from SCL archives; names as listed.
#include <gtest/gtest.h>

#include <filesystem>

#include "disk_write.h"
#include "image_builder.h"
#include "scoped_current_dir.h"
#include "temp_dir.h"
#include "trdos_builder.h"
#include "trdos_write.h"

using oxtest::HeaderName;
using oxtest::Outcome;
using oxtest::TrdBuilder;
using oxtest::TrdosFile;
using Bytes = std::vector<uint8_t>;
using Names = std::vector<std::string>;

namespace {

constexpr int kTree = 2;
const Outcome kDone{0, ""};
const Outcome kNotFound{1, "File or directory not found\n"};

// Listed names of code files.
std::string Listed(const TrdosFile& f) { return HeaderName(3, f.name, f.length, f.start, 32768); }

class TrdosDeleting : public testing::Test {
 protected:
  Outcome Delete(const Bytes& image, const Names& names, const char* name = "disk.trd") {
    image_ = dir_ / name;
    oxtest::WriteWholeFile(image_, image);
    return oxtest::Delete(module_, image_, names);
  }
  Bytes Read() const { return oxtest::ReadWholeFile(image_); }

  oxtest::TempDir dir_;
  oxtest::ScopedCurrentDir cwd_;
  std::string image_;
  ox::disk::DiskModule module_ = oxtest::ModuleIn(dir_, kTree);
};

// Four files A-D of 1 to 4 sectors from sector 16 (B possibly deleted already).
struct Disk {
  TrdosFile files[4] = {oxtest::TrdosCode("A", 1, 200), oxtest::TrdosCode("B", 2, 500),
                        oxtest::TrdosCode("C", 3, 700), oxtest::TrdosCode("D", 4, 1000)};
  Bytes bytes;
  explicit Disk(bool bDeleted = false) {
    files[1].deleted = bDeleted;
    TrdBuilder b;
    for (const TrdosFile& f : files) b.Add(f);
    bytes = b.bytes();
  }
  static constexpr uint32_t kFirst[5] = {16, 17, 19, 22, 26};  // first sectors, and the end
};

// Edits of the disk information an erase makes.
void Info(Bytes& b, uint8_t files, uint8_t deleted, uint32_t firstFree) {
  b[0x8E4] = files;
  b[0x8F4] = deleted;
  b[0x8E1] = static_cast<uint8_t>(firstFree % 16);
  b[0x8E2] = static_cast<uint8_t>(firstFree / 16);
  b[0x8E5] = static_cast<uint8_t>(2560 - firstFree);
  b[0x8E6] = static_cast<uint8_t>((2560 - firstFree) >> 8);
}

// From the last chosen record to the first: the record that is last then is removed and
// gives its space back; any other is marked deleted; no sector changes.
TEST_F(TrdosDeleting, ADiskErasesAsTrdosDoes) {
  const Disk disk, withDeleted(true);
  const std::string a = Listed(disk.files[0]), b = Listed(disk.files[1]), c = Listed(disk.files[2]),
                    d = Listed(disk.files[3]);
  struct Case {
    const char* what;
    const Bytes& image;
    Names names;
    std::vector<uint8_t> firstBytes;  // of the four records after
    uint8_t files, deleted;
    uint32_t firstFree;
  } cases[] = {
      {"the last", disk.bytes, {d}, {'A', 'B', 'C', 0}, 3, 0, 22},
      {"a middle one", disk.bytes, {b}, {'A', 1, 'C', 'D'}, 4, 1, 26},
      {"two apart, either order", disk.bytes, {b, d}, {'A', 1, 'C', 0}, 3, 1, 22},
      {"two apart, the other order", disk.bytes, {d, b}, {'A', 1, 'C', 0}, 3, 1, 22},
      {"the last two", disk.bytes, {c, d}, {'A', 'B', 0, 0}, 2, 0, 19},
      {"all", disk.bytes, {"*.*"}, {0, 0, 0, 0}, 0, 0, 16},
      {"all by name", disk.bytes, {a, c, b, d}, {0, 0, 0, 0}, 0, 0, 16},
      {"a name given twice", disk.bytes, {c, c}, {'A', 'B', 1, 'D'}, 4, 1, 26},
      // A deleted record that becomes the last stays, as TR-DOS leaves it.
      {"down to a deleted record", withDeleted.bytes, {c, d}, {'A', 1, 0, 0}, 2, 1, 19},
      {"everything beside a deleted record", withDeleted.bytes, {"*.*"}, {1, 1, 0, 0}, 2, 2, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Delete(c.image, c.names), kDone);
    Bytes expected = c.image;
    for (int i = 0; i < 4; ++i) expected[i * 16] = c.firstBytes[i];
    Info(expected, c.files, c.deleted, c.firstFree);
    EXPECT_EQ(Read(), expected);
  }
}

// The disk information is set from the catalog: a stale first free sector inside a file
// does not survive a delete, and the last record, removed out of order, gives back no
// sector another record holds.
TEST_F(TrdosDeleting, TheDiskInformationComesFromTheCatalog) {
  Disk stale;
  stale.bytes[0x8E1] = 1;  // inside B
  stale.bytes[0x8E4] = 9;
  ASSERT_EQ(Delete(stale.bytes, {Listed(stale.files[0])}), kDone);
  Bytes expected = stale.bytes;
  expected[0] = 1;
  Info(expected, 4, 1, 26);
  EXPECT_EQ(Read(), expected);

  TrdBuilder b;
  b.AddAt(oxtest::TrdosCode("high", 0, 256), 40);
  b.AddAt(oxtest::TrdosCode("low", 0, 256), 16);
  const Bytes before = b.bytes();
  ASSERT_EQ(Delete(before, {HeaderName(3, "low", 256, 0, 32768)}), kDone);
  expected = before;
  expected[16] = 0;
  Info(expected, 1, 0, 41);
  EXPECT_EQ(Read(), expected);
}

// Duplicate names are told apart by their suffix in catalog order.
TEST_F(TrdosDeleting, DuplicatesAreToldApartByTheirSuffix) {
  TrdBuilder b;
  TrdosFile f = oxtest::TrdosCode("same", 0, 10);
  for (int i = 0; i < 3; ++i) b.Add(f);
  const Bytes before = b.bytes();
  ASSERT_EQ(Delete(before, {Listed(f) + "[2]"}), kDone);
  Bytes expected = before;
  expected[16] = 1;
  Info(expected, 3, 1, 19);
  EXPECT_EQ(Read(), expected);
}

// An archive loses the chosen headers and their data and gets a new checksum, stored
// little-endian even where the old one was big-endian.
TEST_F(TrdosDeleting, AnArchiveLosesTheChosenHeadersAndData) {
  TrdosFile a = oxtest::TrdosCode("A", 1, 200), b = oxtest::TrdosBasic("B", oxtest::Pattern(600, 1), 3),
            c = oxtest::TrdosCode("C", 3, 700), gone = oxtest::TrdosCode("gone", 0, 300);
  gone.deleted = true;
  for (oxtest::SclSum sum : {oxtest::SclSum::kLittleEndian, oxtest::SclSum::kBigEndian}) {
    ASSERT_EQ(Delete(oxtest::BuildScl({a, gone, b, c}, sum), {HeaderName(0, "B", 600, 3, 600), Listed(a)}, "x.scl"),
              kDone);
    EXPECT_EQ(Read(), oxtest::BuildScl({gone, c}));
    ASSERT_EQ(Delete(oxtest::BuildScl({a, gone, b, c}, sum), {"*.*"}, "x.scl"), kDone);
    EXPECT_EQ(Read(), oxtest::BuildScl({gone}));
  }
}

TEST_F(TrdosDeleting, RefusalsLeaveTheImageAsItWas) {
  const Disk disk;
  TrdosFile a = oxtest::TrdosCode("A", 1, 200);
  const std::string listed = Listed(a);
  struct Case {
    const char* what;
    Bytes image;
    const char* name;
    Names names;
    Outcome outcome;
  } cases[] = {
      {"a name not listed", disk.bytes, "disk.trd", {listed, "nothing"}, kNotFound},
      {"a deleted file's name", Disk(true).bytes, "disk.trd", {Listed(Disk().files[1])}, kNotFound},
      {"a folder", disk.bytes, "disk.trd", {"A\\*.*"}, kNotFound},
      {"a path", disk.bytes, "disk.trd", {"\\" + listed}, kNotFound},
      {"an archive with a wrong checksum", oxtest::BuildScl({a}, oxtest::SclSum::kWrong), "disk.scl", {listed},
       Outcome{1, "The archive's checksum is wrong: a damaged archive is not changed\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Delete(c.image, c.names, c.name), c.outcome);
    EXPECT_EQ(Read(), c.image);
  }
}

}  // namespace
