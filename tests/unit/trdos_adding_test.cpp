// Adding PC files to TRD disks and SCL archives, and new TR-DOS images: the record each
// name becomes, where files and records go, what the disk information becomes, and the
// refusals, each of which leaves the image byte for byte as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/host/host_api.h"
#include "disk_write.h"
#include "image_builder.h"
#include "scoped_current_dir.h"
#include "skip_or_fail.h"
#include "temp_dir.h"
#include "trdos_builder.h"
#include "trdos_write.h"

using oxtest::HeaderName;
using oxtest::Outcome;
using oxtest::RecordBytes;
using oxtest::TrdBuilder;
using oxtest::TrdosFile;
using Bytes = std::vector<uint8_t>;
using Names = std::vector<std::string>;

namespace fs = std::filesystem;

namespace {

constexpr int kTree = 2;
const Outcome kDone{0, ""};

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class TrdosAdding : public testing::Test {
 protected:
  void Source(const std::string& name, const Bytes& bytes) { oxtest::MakeFile(src_ + "/" + name, bytes); }
  Outcome Add(const Names& names, int flags = 0, const char* subPath = nullptr) {
    return oxtest::Pack(module_, image_, src_, names, flags, subPath);
  }
  void Image(const Bytes& bytes, const char* name = "disk.trd") {
    image_ = dir_ / name;
    oxtest::WriteWholeFile(image_, bytes);
  }
  Bytes Read() const { return oxtest::ReadWholeFile(image_); }
  // No image and no sources; the plugin entered the source folder, which Windows cannot
  // remove while it is current.
  void Fresh() {
    fs::current_path(dir_.path());
    fs::remove(image_);
    fs::remove_all(src_);
  }

  oxtest::TempDir dir_;
  oxtest::ScopedCurrentDir cwd_;
  std::string image_ = dir_ / "disk.trd";
  std::string src_ = dir_ / "src";
  ox::disk::DiskModule module_ = oxtest::ModuleIn(dir_, kTree);
};

// Each kind of name becomes its record, and its sectors hold the file, the trailer a
// program or an array keeps after it, and zeros.
TEST_F(TrdosAdding, EachNameBecomesItsRecordAndSectors) {
  const Bytes ten = oxtest::Pattern(10, 3), k512 = oxtest::Pattern(512, 4), k256 = oxtest::Pattern(256, 5);
  struct Case {
    const char* what;
    std::string name;
    Bytes file;
    Bytes record;
    Bytes sectors;  // before the zero padding
  } cases[] = {
      {"program with autostart", HeaderName(0, "prog", 10, 5, 8), ten, RecordBytes("prog", 'B', 10, 8, 1),
       Cat(ten, {0x80, 0xAA, 5, 0})},
      {"program without autostart", HeaderName(0, "run", 10, 32768, 10), ten, RecordBytes("run", 'B', 10, 10, 1),
       Cat(ten, {0x80, 0xAA, 0, 0})},
      {"number array", HeaderName(1, "nums", 10, 0x8100, 32768), ten, RecordBytes("nums", 'D', 0, 10, 1),
       Cat(ten, {0x80, 0xAA, 0x00, 0x81})},
      {"character array", HeaderName(2, "text", 10, 0xC200, 32768), ten, RecordBytes("text", 'D', 0, 10, 1),
       Cat(ten, {0x80, 0xAA, 0x00, 0xC2})},
      {"code", HeaderName(3, "scr", 10, 16384, 32768), ten, RecordBytes("scr", 'C', 16384, 10, 1), ten},
      {"a letter of its own", HeaderName(3, "data", 10, 1234, 0xFC23), ten, RecordBytes("data", '#', 1234, 10, 1),
       ten},
      {"an array's letter without its trailer", HeaderName(3, "dd", 10, 7, 0xFC44), ten,
       RecordBytes("dd", 'D', 7, 10, 1), ten},
      {"another type is code", HeaderName(7, "odd", 10, 99, 5), ten, RecordBytes("odd", 'C', 99, 10, 1), ten},
      {"a name that does not decode", "notes.txt", ten, RecordBytes("notes.tx", 'C', 0, 10, 1), ten},
      {"the 9th and 10th characters dropped", HeaderName(3, "ABCDEFGHIJ", 10, 0, 32768), ten,
       RecordBytes("ABCDEFGH", 'C', 0, 10, 1), ten},
      {"whole sectors that are not its length", HeaderName(3, "mono", 100, 0, 32768), k512,
       RecordBytes("mono", 'C', 0, 100, 2), k512},
      {"a program of whole sectors keeps them", HeaderName(0, "big", 300, 1, 300), k512,
       RecordBytes("big", 'B', 300, 300, 2), k512},
      {"whole sectors that are its length", HeaderName(3, "full", 256, 0, 32768), k256,
       RecordBytes("full", 'C', 0, 256, 1), k256},
      {"a program of its length gets its trailer", HeaderName(0, "p256", 256, 0, 256), k256,
       RecordBytes("p256", 'B', 256, 256, 2), Cat(k256, {0x80, 0xAA, 0, 0})},
      {"an empty file", "empty", {}, RecordBytes("empty", 'C', 0, 0, 0), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Source(c.name, c.file);
    ASSERT_EQ(Add({c.name}), kDone);
    const Bytes image = Read();
    ASSERT_EQ(image.size(), 655360u);
    Bytes record = oxtest::TrdRecord(image, 0);
    EXPECT_EQ(Bytes(record.begin(), record.begin() + 14), c.record);
    EXPECT_EQ(record[14], 0);  // sector 0 of track 1
    EXPECT_EQ(record[15], 1);
    Bytes sectors = c.sectors;
    sectors.resize(c.record[13] * 256u, 0);
    EXPECT_EQ(oxtest::TrdSectors(image, 16, c.record[13]), sectors);
  }
}

// New files go after the last record, deleted ones included, and after the last sector
// any record holds, whatever the disk information says; the disk information is then set
// as TR-DOS sets it, the record after the new ones ends the catalog over stale bytes, and
// every other byte stays.
TEST_F(TrdosAdding, FilesGoAfterTheCatalogsLastRecordAndSectorWhateverTheDiskInformationSays) {
  TrdBuilder b;
  b.Add(oxtest::TrdosCode("first", 30000, 600));    // sectors 16-18
  TrdosFile gone = oxtest::TrdosCode("gone", 0, 1000);
  gone.deleted = true;
  b.Add(gone);                                      // sectors 19-22, deleted
  // Stale disk information: first free inside the first file, too few entries, wrong free count.
  b.Poke(0x8E1, 1);
  b.Poke(0x8E2, 1);
  b.Poke(0x8E4, 1);
  b.Poke(0x8E5, 7);
  // Stale catalog bytes behind the end marker: a third record waiting to come back.
  b.Poke(3 * 16, 'J');
  b.Poke(3 * 16 + 8, 'C');
  const Bytes before = b.bytes();
  Image(before);
  Source("new.bin", oxtest::Pattern(300, 9));
  ASSERT_EQ(Add({"new.bin"}), kDone);

  Bytes expected = before;
  const Bytes record = Cat(RecordBytes("new.bin", 'C', 0, 300, 2), {23 % 16, 23 / 16});
  std::copy(record.begin(), record.end(), expected.begin() + 2 * 16);
  expected[3 * 16] = 0;
  Bytes data = oxtest::Pattern(300, 9);
  data.resize(512, 0);
  std::copy(data.begin(), data.end(), expected.begin() + 23 * 256);
  expected[0x8E1] = 25 % 16;
  expected[0x8E2] = 25 / 16;
  expected[0x8E4] = 3;
  expected[0x8E5] = static_cast<uint8_t>(2560 - 25);
  expected[0x8E6] = static_cast<uint8_t>((2560 - 25) >> 8);
  EXPECT_EQ(Read(), expected);
}

// A short image grows to the end of the new files, zeros in any gap; files go in list order.
TEST_F(TrdosAdding, AShortImageGrowsAsFarAsTheNewFilesNeed) {
  TrdBuilder b;
  b.Add(oxtest::TrdosCode("one", 0, 256));
  const Bytes before = b.Truncated(20 * 256);  // three empty sectors after the file
  Image(before);
  Source("a", oxtest::Pattern(256, 1));
  Source("b", oxtest::Pattern(513, 2));
  ASSERT_EQ(Add({"b", "a"}), kDone);
  const Bytes image = Read();
  ASSERT_EQ(image.size(), (17u + 3 + 1) * 256);
  EXPECT_EQ(oxtest::TrdRecord(image, 1), Cat(RecordBytes("b", 'C', 0, 513, 3), {1, 1}));
  EXPECT_EQ(oxtest::TrdRecord(image, 2), Cat(RecordBytes("a", 'C', 0, 256, 1), {4, 1}));
  EXPECT_EQ(oxtest::TrdSectors(image, 16, 1), oxtest::TrdSectors(before, 16, 1));
  Bytes b3 = oxtest::Pattern(513, 2);
  b3.resize(768, 0);
  EXPECT_EQ(oxtest::TrdSectors(image, 17, 3), b3);
  EXPECT_EQ(oxtest::TrdSectors(image, 20, 1), oxtest::Pattern(256, 1));
}

// Hobeta files go in as the TR-DOS file their header describes; a body longer than its
// sectors is cut to them, a shorter one padded; a spoiled header makes an ordinary file.
TEST_F(TrdosAdding, HobetaFilesGoInAsTheFileTheirHeaderDescribes) {
  TrdosFile basic = oxtest::TrdosBasic("loader", oxtest::Pattern(300, 7), 10);
  const Bytes hobeta = oxtest::BuildHobeta(basic);  // 17 + 512 bytes
  Source("loader.$B", hobeta);
  Source("long.$b", Cat(hobeta, {1, 2, 3}));
  Source("short.$B", Bytes(hobeta.begin(), hobeta.end() - 200));
  Source("spoilt.$B", oxtest::BuildHobeta(basic, false));
  ASSERT_EQ(Add({"loader.$B", "long.$b", "short.$B", "spoilt.$B"}), kDone);
  const Bytes image = Read();
  const Bytes record = RecordBytes("loader", 'B', 300, 300, 2);
  Bytes body(hobeta.begin() + 17, hobeta.end());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(oxtest::TrdRecord(image, i), Cat(record, {static_cast<uint8_t>(i * 2 % 16), 1})) << i;
    Bytes expected = body;
    if (i == 2) std::fill(expected.end() - 200, expected.end(), 0);
    EXPECT_EQ(oxtest::TrdSectors(image, 16 + i * 2, 2), expected) << i;
  }
  EXPECT_EQ(Bytes(image.begin() + 48, image.begin() + 48 + 14), RecordBytes("spoilt.$", 'C', 0, 529, 3));
}

TEST_F(TrdosAdding, HobetaSamplesGoInWithTheirHeaders) {
  const fs::path dir = fs::path(OX_SAMPLES_DIR) / "hobeta";
  if (!fs::exists(dir)) OX_SKIP_OR_FAIL("the sample files are not at hand: " << dir);
  int sound = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const Bytes file = oxtest::ReadWholeFile(entry.path().string());
    Fresh();
    Source(name, file);
    ASSERT_EQ(Add({name}), kDone);
    const Bytes image = Read();
    uint32_t sum = 0;
    for (uint32_t i = 0; i < 15; ++i) sum += file[i] * 257u + i;
    if ((sum & 0xFFFF) != static_cast<uint32_t>(file[15] | file[16] << 8)) continue;  // an ordinary file, as above
    ++sound;
    Bytes record(file.begin(), file.begin() + 13);
    record.push_back(file[14]);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 14), record);
    Bytes body(file.begin() + 17, file.end());
    body.resize(file[14] * 256u, 0);
    EXPECT_EQ(oxtest::TrdSectors(image, 16, file[14]), body);
  }
  EXPECT_EQ(sound, 7);
}

// Every refusal shows why and leaves the image as it was.
TEST_F(TrdosAdding, RefusalsLeaveTheImageAsItWas) {
  TrdBuilder full;
  for (int i = 0; i < 128; ++i) {
    TrdosFile f = oxtest::TrdosCode(oxtest::Numbered("f", i), 0, 10);
    f.deleted = i % 2 == 0;  // deleted records count
    full.Add(f);
  }
  TrdBuilder small(0x19);  // 40x1: 624 free sectors
  TrdosFile big = oxtest::TrdosCode("big", 0, 255 * 256);
  small.Add(big);
  small.Add(big);
  TrdosFile fill = oxtest::TrdosCode("fill", 0, 113 * 256);
  small.Add(fill);  // one sector left
  Bytes longer = TrdBuilder(0x19).bytes();
  longer.resize(655360, 0);
  TrdBuilder cut;
  cut.Add(oxtest::TrdosCode("cut", 0, 2000));
  TrdosFile scl = oxtest::TrdosCode("x", 0, 10);
  std::vector<TrdosFile> many(255, scl);

  Source("two.bin", oxtest::Pattern(300, 1));
  Source("one.bin", {1});
  Source("max.bin", oxtest::Pattern(65280, 1));
  Source("over.bin", oxtest::Pattern(65281, 1));
  Source(HeaderName(0, "prog", 65280, 0, 65280), oxtest::Pattern(65277, 1));
  Source("dir/inner.bin", {1});
  Source("#01hidden", {1});
  const std::string kFull = "The disk catalog is full (128 files)", kRoom = "Not enough free space on the disk",
                    kLarge = "A TR-DOS file can hold at most 255 sectors (65,280 bytes)",
                    kFolders = "TR-DOS disks have no folders",
                    kSignature = "A disk's first file cannot be named SINCLAIR: the disk would read as an SCL archive";
  Source("SINCLAIR", {1});
  struct Case {
    const char* what;
    Bytes image;
    const char* name;
    Names names;
    const char* subPath;
    std::string shown;
  } cases[] = {
      {"a 129th entry", full.bytes(), "disk.trd", {"two.bin"}, nullptr, kFull},
      {"too few sectors left", small.bytes(), "disk.trd", {"two.bin"}, nullptr, kRoom},
      {"more than 255 sectors", TrdBuilder().bytes(), "disk.trd", {"over.bin"}, nullptr, kLarge},
      {"a program whose trailer needs a 256th sector", TrdBuilder().bytes(), "disk.trd",
       {HeaderName(0, "prog", 65280, 0, 65280)}, nullptr, kLarge},
      {"the second file of a list", small.bytes(), "disk.trd", {"one.bin", "two.bin"}, nullptr, kRoom},
      {"a folder", TrdBuilder().bytes(), "disk.trd", {"dir\\", "dir\\inner.bin"}, nullptr, kFolders},
      {"a file in a folder", TrdBuilder().bytes(), "disk.trd", {"dir\\inner.bin"}, nullptr, kFolders},
      {"a folder given as a name", TrdBuilder().bytes(), "disk.trd", {"dir"}, nullptr, kFolders},
      {"a sub-path", TrdBuilder().bytes(), "disk.trd", {"two.bin"}, "games", kFolders},
      {"an image longer than its geometry", longer, "disk.trd", {"two.bin"}, nullptr,
       "The image is longer than its disk geometry"},
      {"an image cut inside a file", cut.Truncated(18 * 256), "disk.trd", {"two.bin"}, nullptr,
       "The image ends inside a file's sectors: it is damaged and is not changed"},
      {"a name that would end the catalog", TrdBuilder().bytes(), "disk.trd", {"#01hidden"}, nullptr,
       "A TR-DOS file name cannot start with the byte 0x00 or 0x01"},
      {"the archive signature as a disk's first name", TrdBuilder().bytes(), "disk.trd", {"SINCLAIR", "two.bin"},
       nullptr, kSignature},
      {"an archive with a wrong checksum", oxtest::BuildScl({scl}, oxtest::SclSum::kWrong), "disk.scl",
       {"two.bin"}, nullptr, "The archive's checksum is wrong: a damaged archive is not changed"},
      {"a 256th archive entry", oxtest::BuildScl(many), "disk.scl", {"two.bin"}, nullptr,
       "The archive is full (255 files)"},
      {"an archive file of more than 255 sectors", oxtest::BuildScl({scl}), "disk.scl", {"over.bin"}, nullptr,
       kLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image(c.image, c.name);
    EXPECT_EQ(Add(c.names, ox::host::kPackMoveFiles, c.subPath), (Outcome{1, c.shown + "\n"}));
    EXPECT_EQ(Read(), c.image);
    EXPECT_TRUE(fs::exists(src_ + "/two.bin"));
  }
  // A new disk is refused the same name first; after another file it is only a name, and
  // an archive always starts with the signature.
  image_ = dir_ / "new.trd";
  EXPECT_EQ(Add({"SINCLAIR"}), (Outcome{1, kSignature + "\n"}));
  EXPECT_TRUE(!fs::exists(image_) || Read().empty());
  TrdBuilder after;
  for (const char* name : {"one.bin", "SINCLAIR"}) {
    TrdosFile f = oxtest::TrdosCode(name, 0, 1);
    f.data = {1};
    after.Add(f);
  }
  for (const char* name : {"new.trd", "new.scl"}) {
    SCOPED_TRACE(name);
    image_ = dir_ / name;
    oxtest::WriteWholeFile(image_, {});
    ASSERT_EQ(Add({"one.bin", "SINCLAIR"}), kDone);
  }
  EXPECT_EQ(oxtest::ReadWholeFile(dir_ / "new.trd"), after.bytes());
}

// The largest file fits, and a disk fills to its last sector.
TEST_F(TrdosAdding, TheLimitsThemselvesAreTaken) {
  TrdBuilder small(0x19);
  small.Add(oxtest::TrdosCode("big", 0, 255 * 256));
  small.Add(oxtest::TrdosCode("big", 0, 255 * 256));
  small.Add(oxtest::TrdosCode("fill", 0, 113 * 256));
  Image(small.bytes());
  Source("max.bin", oxtest::Pattern(65280, 1));
  Source("one.bin", oxtest::Pattern(1, 1));
  ASSERT_EQ(Add({"one.bin"}), kDone);
  Bytes image = Read();
  EXPECT_EQ(image[0x8E1], 0);
  EXPECT_EQ(image[0x8E2], 40);
  EXPECT_EQ(image[0x8E5] | image[0x8E6] << 8, 0);
  fs::remove(image_);
  ASSERT_EQ(Add({"max.bin"}), kDone);
  EXPECT_EQ(Read()[13], 255);
}

// An archive takes new headers after its last one, their data after its last data, and a
// new checksum, stored little-endian even where the old one was big-endian.
TEST_F(TrdosAdding, AnArchiveTakesFilesAfterItsLastHeaderAndData) {
  TrdosFile kept = oxtest::TrdosCode("kept", 100, 700);
  TrdosFile gone = oxtest::TrdosBasic("gone", oxtest::Pattern(50, 2), 1);
  gone.deleted = true;
  TrdosFile added = oxtest::TrdosCode("new.bin", 0, 300);
  added.data = oxtest::Pattern(300, 9);
  TrdosFile hob = oxtest::TrdosBasic("hob", oxtest::Pattern(20, 3), 7);
  Source("new.bin", added.data);
  Source("hob.$B", oxtest::BuildHobeta(hob));
  for (oxtest::SclSum sum : {oxtest::SclSum::kLittleEndian, oxtest::SclSum::kBigEndian}) {
    Image(oxtest::BuildScl({kept, gone}, sum), "disk.scl");
    ASSERT_EQ(Add({"new.bin", "hob.$B"}), kDone);
    EXPECT_EQ(Read(), oxtest::BuildScl({kept, gone, added, hob}));
  }
}

// A missing or empty file named .trd or .scl becomes an empty image of its kind without a
// dialog, and then takes the files; any other name stays an MB-02 image.
TEST_F(TrdosAdding, NewImagesTakeTheKindTheirNameSays) {
  TrdBuilder expected;
  expected.Add(oxtest::TrdosCode("a", 0, 0));
  TrdosFile a = oxtest::TrdosCode("a", 0, 0);
  struct Case {
    const char* name;
    bool empty;  // an empty file there, else none
    Names names;
    Bytes image;
  } cases[] = {
      {"new.trd", false, {}, TrdBuilder().bytes()},
      {"EMPTY.TRD", true, {}, TrdBuilder().bytes()},
      {"new.scl", false, {}, oxtest::BuildScl({})},
      {"Zero.Scl", true, {}, oxtest::BuildScl({})},
      {"files.trd", false, {"a"}, expected.bytes()},
      {"files.scl", true, {"a"}, oxtest::BuildScl({a})},
  };
  Source("a", {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image_ = dir_ / c.name;
    if (c.empty) oxtest::WriteWholeFile(image_, {});
    ASSERT_EQ(Add(c.names), kDone);
    EXPECT_EQ(Read(), c.image);
  }
#ifndef _WIN32  // where the dialog would be shown
  for (const char* name : {"disk.mbd", "disk.trd.mbd", "disk.trdx", "trd"}) {
    SCOPED_TRACE(name);
    image_ = dir_ / name;
    ASSERT_EQ(Add({}), kDone);
    EXPECT_EQ(Read().size(), 82u * 11 * 2 * 1024);  // the MB-02 format last chosen
  }
#endif
}

// After a move the sources are gone; a refused add keeps them (checked above).
TEST_F(TrdosAdding, AMoveDeletesTheSources) {
  Source("a.bin", {1, 2});
  Source("b.bin", {3});
  ASSERT_EQ(Add({"a.bin", "b.bin"}, ox::host::kPackMoveFiles), kDone);
  EXPECT_FALSE(fs::exists(src_ + "/a.bin"));
  EXPECT_FALSE(fs::exists(src_ + "/b.bin"));
  EXPECT_EQ(Read()[0x8E4], 2);
}

}  // namespace
