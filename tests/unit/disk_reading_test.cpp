/*
 * Checks the disk reader against images assembled by ImageBuilder, both through the internal disk
 * functions and through the built Vorkel plugin's exports. OpenInternal and ListInternal call
 * disk::OpenArchive, ReadHeader, ProcessFile and CloseArchive directly, turning each result into
 * the host's code with FinishExport. View 2 is the Tree view, which enters directory 0; view 1 is
 * the Simple view, which lists every directory number. A header stays current until ProcessFile
 * consumes it, so each listing loop pairs one ReadHeader with one ProcessFile.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "common/exports/export_layer.h"
#include "common/base/alloc.h"
#include "common/base/bytes.h"
#include "common/base/dos_time.h"
#include "common/host/host_boundary.h"
#include "common/settings/settings.h"
#include "disk/read/disk_image.h"
#include "image_builder.h"
#include "listing.h"
#include "platform/file.h"
#include "plugins.h"
#include "scoped_faults.h"
#include "skip_or_fail.h"
#include "temp_dir.h"

using namespace ox;
using oxtest::FileSpec;
using oxtest::ImageBuilder;
using oxtest::Listed;

namespace {

// Dates in the packed DOS layout: years since 1980 from bit 25, then month, day, hour and minute,
// with seconds halved in the low five bits, so 28 stands for 12:34:56.
constexpr uint32_t kRootDate = ((2010 - 1980) << 25) | (6 << 21) | (30 << 16) | (12 << 11) | (34 << 5) | 28;
constexpr uint32_t kSubDate = ((1999 - 1980) << 25) | (12 << 21) | (31 << 16) | (23 << 11) | (59 << 5) | 29;
constexpr uint32_t kFileDate = ((2001 - 1980) << 25) | (2 << 21) | (3 << 16) | (4 << 11) | (5 << 5) | 3;

// A repeatable byte pattern where byte i is seed + 13 * i modulo 256, e.g. seed 1 gives 1, 14, 27
// and so on.
std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 13);
  return v;
}

// Directory 0 with three equal files, a headerless file, and a subdirectory named like
// that headerless file holding a directory whose only file has a broken chain.
std::vector<uint8_t> SampleImage() {
  ImageBuilder b;
  b.AddDirectory(0, 0, "ROOTDIR", kRootDate);
  b.AddDirectory(9, 0, "headerless1", kSubDate);
  b.AddDirectory(4, 9, "DEEP");
  FileSpec same;
  same.name = "same";
  same.dateTime = kFileDate;
  same.data = Bytes(1500, 1);
  b.AddFile(0, same);
  same.data = Bytes(3, 2);
  b.AddFile(0, same);
  same.data = {};
  b.AddFile(0, same);
  FileSpec raw;
  raw.flags = 0xA0;
  raw.data = Bytes(10, 3);
  b.AddFile(0, raw);
  FileSpec broken;
  broken.name = "deep";
  broken.data = Bytes(2000, 4);
  // AddFile's return value is used as the entry's byte offset in the built image, so the chain is
  // patched after Build.
  uint32_t at = b.AddFile(4, broken);
  auto bytes = b.Build();
  WriteU16(bytes.data() + at + 30, 1700);  // a free sector: the chain is bad
  return bytes;
}

// The listed name of each 'same' file, with the fields the reader appends after the name; the
// second and third copies add [2] and [3].
const char kSame[] = "same.3  0000 0000 0000 0000 FF 00";

// image stays null whenever the open fails, and openResult then holds the host code.
struct Opened {
  disk::DiskImage* image = nullptr;
  int32_t openResult = -1;
};

Opened OpenInternal(const std::string& path, int view) {
  DiskSettings settings = DefaultDiskSettings();
  settings.DirStructViewMode = view;
  // OpenArchive takes a mutable, NUL-terminated name, hence the copy.
  std::vector<char> name(path.begin(), path.end());
  name.push_back(0);
  Opened o;
  o.openResult = FinishExport(disk::OpenArchive(name.data(), settings, &o.image));
  return o;
}

std::vector<Listed> ListInternal(const std::string& path, int view) {
  Opened o = OpenInternal(path, view);
  EXPECT_EQ(o.openResult, 0);
  std::vector<Listed> out;
  if (!o.image) return out;
  host::HeaderRecord h;
  // The header is cleared before each read so nothing carries over from the previous entry. The
  // loop ends on the first nonzero code, which is 10 once the list is exhausted.
  while (memset(&h, 0, sizeof h), ox::FinishExport(disk::ReadHeader(o.image, &h)) == 0) {
    Listed e{h.fileName, false, static_cast<uint32_t>(h.packedSize), static_cast<uint32_t>(h.unpackedSize), h.fileTime};
#ifdef _WIN32
    e.directory = h.fileAttributes == 0x10;
#else
    // Names are brought to the backslash form so one expected list serves both platforms.
    for (char& c : e.name)
      if (c == '/') c = '\\';
    // Here directories are recognised by the mode S_IFDIR | 0755 instead of the directory
    // attribute.
    e.directory = h.fileAttributes == 040755;
#endif
    out.push_back(e);
    // Operation 0 only consumes the entry, so the next ReadHeader moves on.
    ox::FinishExport(disk::ProcessFile(o.image, 0, nullptr, nullptr));
  }
  EXPECT_EQ(ox::FinishExport(disk::CloseArchive(o.image)), 0);
  return out;
}

class DiskReading : public testing::Test {
 protected:
  void SetUp() override { oxtest::WriteWholeFile(image_, SampleImage()); }
  oxtest::TempDir dir_;
  // dir_ is declared first, so it exists when image_ is built from its path.
  std::string image_ = dir_ / "sample.mbd";
};

}  // namespace

TEST_F(DiskReading, TreeViewEntersDirectoryZero) {
  using oxtest::HostTimeOf;
  // Tree order lists the subdirectory of directory 0 with its contents first, then the files of
  // directory 0. DEEP was given no date, and the broken chain reports 0xFFFFFFFF for both sizes.
  std::vector<Listed> expected = {
      {"headerless1", true, 0, 0, HostTimeOf(kSubDate)},
      {"headerless1\\DEEP", true, 0, 0, 0},
      {"headerless1\\DEEP\\deep.3  0000 0000 0000 0000 FF 00", false, 0xFFFFFFFF, 0xFFFFFFFF, 0},
      {kSame, false, 1500, 1500, HostTimeOf(kFileDate)},
      {std::string(kSame) + "[2]", false, 3, 3, HostTimeOf(kFileDate)},
      {std::string(kSame) + "[3]", false, 0, 0, HostTimeOf(kFileDate)},
      {"headerless1", false, 10, 10, 0},
  };
  EXPECT_EQ(ListInternal(image_, 2), expected);
  // The same through the plugin as a host loads it (the Tree view is the default).
  oxtest::Listing listing = oxtest::ListArchive(oxtest::BuiltPlugin("Vorkel"), image_);
  EXPECT_EQ(listing.openResult, 0);
  EXPECT_EQ(listing.entries, expected);
  EXPECT_EQ(listing.closeResult, 0);
}

TEST_F(DiskReading, SimpleViewListsAllNumbers) {
  std::vector<Listed> listed = ListInternal(image_, 1);
  // All 256 directory numbers are listed, plus five files: four in directory 0 and one in
  // directory 4.
  ASSERT_EQ(listed.size(), 256u + 5u);
  EXPECT_EQ(listed[0].name, " 000 ROOTDIR");
  EXPECT_EQ(listed[0].time, oxtest::HostTimeOf(kRootDate));
  EXPECT_EQ(listed[1].name, std::string(" 000 ROOTDIR\\") + kSame);
  EXPECT_EQ(listed[4].name, " 000 ROOTDIR\\headerless1");
  // Order trace: index 0 is directory 0 and 1 to 4 are its files. Indexes 5 to 7 are the unused
  // numbers 001 to 003, bare, with no name. Index 8 is directory 4 and 9 its file, 10 to 13 are
  // numbers 005 to 008, and 14 is directory 9. Directory 4 is listed under its own number, not
  // under directory 9.
  EXPECT_EQ(listed[5].name, "001");
  EXPECT_EQ(listed[8].name, " 004 DEEP");
  EXPECT_EQ(listed[9].name, " 004 DEEP\\deep.3  0000 0000 0000 0000 FF 00");
  EXPECT_EQ(listed[14].name, " 009 headerless1");
  EXPECT_EQ(listed.back().name, "255");
  for (const Listed& e : listed) {
    if (e.name.find('\\') == std::string::npos) {
      EXPECT_TRUE(e.directory) << e.name;
    }
  }
  // An unused directory number carries no time.
  EXPECT_EQ(listed[5].time, 0);
}

TEST_F(DiskReading, ReadHeaderRepeatsUntilProcessed) {
  Opened o = OpenInternal(image_, 2);
  ASSERT_NE(o.image, nullptr);
  host::HeaderRecord a = {}, b = {};
  ASSERT_EQ(ox::FinishExport(disk::ReadHeader(o.image, &a)), 0);
  ASSERT_EQ(ox::FinishExport(disk::ReadHeader(o.image, &b)), 0);
  EXPECT_STREQ(a.fileName, b.fileName);
  // ProcessFile advances without a fresh ReadHeader: seven calls pass all seven entries, although
  // only the first header was read.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(ox::FinishExport(disk::ProcessFile(o.image, 0, nullptr, nullptr)), 0);
  EXPECT_EQ(ox::FinishExport(disk::ReadHeader(o.image, &a)), 10);
  EXPECT_EQ(ox::FinishExport(disk::ProcessFile(o.image, 0, nullptr, nullptr)), 10);  // nothing past the list
  EXPECT_EQ(ox::FinishExport(disk::CloseArchive(o.image)), 0);
}

TEST_F(DiskReading, ExtractsBytesAndTime) {
  const oxhost::Plugin& plugin = oxtest::BuiltPlugin("Vorkel");
  std::vector<char> name(image_.begin(), image_.end());
  name.push_back(0);
  host::OpenArchiveRecord open = {};
  open.archiveName = name.data();
  void* handle = plugin.openArchive(&open);
  ASSERT_NE(handle, nullptr);
  host::HeaderRecord h;
  std::vector<std::pair<std::string, int>> results;
  int index = 0;
  while (plugin.readHeader(handle, &h) == 0) {
    std::string target = dir_ / ("out" + std::to_string(index++));
    // Operation 2 extracts to the full path given in the last argument, with DestPath null as the
    // host passes it.
    results.emplace_back(target, plugin.processFile(handle, 2, nullptr, target.data()));
  }
  EXPECT_EQ(plugin.closeArchive(handle), 0);
  ASSERT_EQ(results.size(), 7u);
  EXPECT_EQ(results[0].second, 0);  // a directory: nothing is created
  EXPECT_FALSE(std::filesystem::exists(results[0].first));
  // Index 2 is the file under DEEP, whose chain was pointed at a free sector.
  EXPECT_EQ(results[2].second, 12);  // the broken chain: nothing is created
  EXPECT_FALSE(std::filesystem::exists(results[2].first));
  EXPECT_EQ(oxtest::ReadWholeFile(results[3].first), Bytes(1500, 1));
  EXPECT_EQ(oxtest::ReadWholeFile(results[4].first), Bytes(3, 2));
  EXPECT_TRUE(std::filesystem::exists(results[5].first));
  EXPECT_EQ(std::filesystem::file_size(results[5].first), 0u);
  EXPECT_EQ(oxtest::ReadWholeFile(results[6].first), Bytes(10, 3));

  plat::Handle f;
  ASSERT_TRUE(plat::OpenFile(results[5].first.c_str(), plat::kAccessRead, plat::kShareRead,
                             plat::Disposition::kOpenExisting, 0, &f));
  uint64_t written, expected;
  ASSERT_TRUE(plat::GetFileLastWriteTime(f, &written));
  plat::CloseFile(f);
  // The extracted file's modification time must equal the entry's DOS date converted to UTC.
  ASSERT_TRUE(DosDateTimeToUtcFileTime(kFileDate, &expected));
  EXPECT_EQ(written, expected);
}

TEST_F(DiskReading, TestOperationChecksChains) {
  Opened o = OpenInternal(image_, 2);
  ASSERT_NE(o.image, nullptr);
  std::vector<int> results;
  for (int i = 0; i < 7; ++i) results.push_back(ox::FinishExport(disk::ProcessFile(o.image, 1, nullptr, nullptr)));
  EXPECT_EQ(results, (std::vector<int>{0, 0, 12, 0, 0, 0, 0}));
  ox::FinishExport(disk::CloseArchive(o.image));
}

TEST_F(DiskReading, DestPathIsRefusedAndTheEntryConsumed) {
  Opened o = OpenInternal(image_, 2);
  ASSERT_NE(o.image, nullptr);
  // Skips the two directories and the broken file, leaving the first 'same' current.
  for (int i = 0; i < 3; ++i) ox::FinishExport(disk::ProcessFile(o.image, 0, nullptr, nullptr));
  testing::internal::CaptureStderr();
  EXPECT_EQ(ox::FinishExport(disk::ProcessFile(o.image, 2, "somewhere", "x")), 24);
  std::string box = testing::internal::GetCapturedStderr();
#ifndef _WIN32
  EXPECT_EQ(box, "Vorkel error: DestPath is not null.\nPlease report this error to plugin author.\n");
#endif
  host::HeaderRecord h;
  ASSERT_EQ(ox::FinishExport(disk::ReadHeader(o.image, &h)), 0);
  // The refused entry was still consumed, so the next header is the second 'same'.
  EXPECT_NE(std::string(h.fileName).find("[2]"), std::string::npos);
  ox::FinishExport(disk::CloseArchive(o.image));
}

TEST(DiskReadingOpen, FailuresGiveTheirCodes) {
  oxtest::TempDir dir;
  struct Case {
    const char* what;
    uint64_t size;
    int32_t result;
  } cases[] = {
      {"empty", 0, 15},
      {"1023 bytes", 1023, 14},
      {"64 MiB and a sector", 64u * 1024 * 1024 + 1024, 14},
      {"not formatted", 4096, 12},  // the FAT parts named by a zero boot sector are fine; the table at 0 too
  };
  for (const auto& c : cases) {
    std::string path = dir / "case.mbd";
    oxtest::WriteWholeFile(path, {});
    // resize_file fills with zero bytes, so each case is a file of only zeros at the given size.
    std::filesystem::resize_file(path, c.size);
    Opened o = OpenInternal(path, 2);
    EXPECT_EQ(o.image, nullptr) << c.what;
    // For the unformatted 4096-byte file only the null image is required; its code is not pinned.
    if (c.size != 4096) {
      EXPECT_EQ(o.openResult, c.result) << c.what;
    }
  }
  Opened missing = OpenInternal(dir / "missing.mbd", 2);
  EXPECT_EQ(missing.openResult, 15);
}

TEST(DiskReadingOpen, PathLimit) {
  oxtest::TempDir dir;
  // A path of exactly 1023 characters, the longest taken, with folders short enough for every file system.
  std::string path = oxtest::DeepFolder(dir.path(), 960) + oxtest::kSep;
  // Four characters are kept for '.mbd', and the rest of the 1023 is filled with 'f'.
  path += std::string(1023 - path.size() - 4, 'f') + ".mbd";
  ASSERT_EQ(path.size(), 1023u);
  oxtest::WriteWholeFile(path, ImageBuilder().Build());
  Opened ok = OpenInternal(path, 2);
  EXPECT_EQ(ok.openResult, 0);
  if (ok.image) ox::FinishExport(disk::CloseArchive(ok.image));

  testing::internal::CaptureStderr();
  Opened tooLong = OpenInternal(path + "x", 2);
  std::string box = testing::internal::GetCapturedStderr();
  EXPECT_EQ(tooLong.openResult, 15);
#ifndef _WIN32
  EXPECT_EQ(box, "Vorkel Error: Error 291\n");
#endif
}

TEST_F(DiskReading, EveryFailedAllocationIsOutOfMemory) {
  for (int view : {1, 2}) {
    // For each n the nth allocation fails. Disarm stops the failures before the checks, so the
    // test's own allocations succeed. Every attempt before the open succeeds must give 11 and no
    // image. Succeeding at n means the open needs fewer than n allocations, and the check requires
    // at least five to have been failed in turn.
    for (uint64_t n = 1;; ++n) {
      oxtest::ScopedAllocationFailure failing(n);
      Opened o = OpenInternal(image_, view);
      failing.Disarm();
      if (o.image) {
        ox::FinishExport(disk::CloseArchive(o.image));
        EXPECT_GT(n, 5u);
        break;
      }
      ASSERT_EQ(o.openResult, 11) << "view " << view << ", allocation " << n;
    }
  }
}

TEST(DiskReadingSamples, RealImagesListAndTest) {
  std::string samples = oxtest::SamplesDir();
  if (samples.empty()) OX_SKIP_OR_FAIL("the sample images are not at hand");
  const oxhost::Plugin& plugin = oxtest::BuiltPlugin("Vorkel");
  for (const char* file : {"mb02plus_MB02-Boot-DMA-fix.mbd", "mb02plus_boot-dma-fix_2018-09-18.mbd"}) {
    std::string path = samples + "/mbd/" + file;
    oxtest::Listing listing = oxtest::ListArchive(plugin, path);
    ASSERT_EQ(listing.openResult, 0) << file;
    // Directory 0 is entered: its 13 files, then directory 1 with its 6.
    ASSERT_EQ(listing.entries.size(), 13u + 1u + 6u) << file;
    size_t directories = 0;
    for (const Listed& e : listing.entries) {
      // Exactly one directory is expected, directory 1, because directory 0 is entered rather than
      // listed.
      directories += e.directory;
      if (!e.directory) {
        EXPECT_LT(e.unpacked, 0x10000u) << e.name;
      }
    }
    EXPECT_EQ(directories, 1u);
    // Every file's chain tests sound.
    std::vector<char> name(path.begin(), path.end());
    name.push_back(0);
    host::OpenArchiveRecord open = {};
    open.archiveName = name.data();
    void* handle = plugin.openArchive(&open);
    ASSERT_NE(handle, nullptr);
    host::HeaderRecord h;
    while (plugin.readHeader(handle, &h) == 0) EXPECT_EQ(plugin.processFile(handle, 1, nullptr, nullptr), 0) << h.fileName;
    EXPECT_EQ(plugin.closeArchive(handle), 0);
  }
}

TEST(DiskReadingOpen, PathsUpToTheHostsField) {
  // Directory names of escaped bytes (three characters each) nest to a prefix of 200
  // characters (78 + 1 + 78 + 1 + 42), under which a file name of 58 just fits: 200 + 58 + 2 = 260.
  for (bool oneMore : {false, true}) {
    oxtest::TempDir dir;
    ImageBuilder b;
    b.AddDirectory(0, 0, "ROOT");
    // Each byte 0x80 is listed as the three characters '#80', so 26 bytes give a 78-character
    // name.
    b.AddDirectory(1, 0, std::string(26, '\x80'));
    b.AddDirectory(2, 1, std::string(26, '\x80'));
    // oneMore lengthens the prefix to 201 characters, so the same file's path reaches 260 and no
    // longer fits.
    b.AddDirectory(3, 2, std::string(14, '\x80') + (oneMore ? "x" : ""));
    FileSpec file;
    file.type = 0x10;
    file.name = std::string(9, '\x80') + "a";
    b.AddFile(3, file);
    std::string path = dir / "deep.mbd";
    oxtest::WriteWholeFile(path, b.Build());
    testing::internal::CaptureStderr();
    Opened o = OpenInternal(path, 2);
    std::string box = testing::internal::GetCapturedStderr();
    if (oneMore) {
      // The too-long path is found during the open itself, which fails with 1.
      EXPECT_EQ(o.openResult, 1);
#ifndef _WIN32
      EXPECT_EQ(box, "Vorkel Error: Path too long\n");
#endif
      continue;
    }
    ASSERT_EQ(o.openResult, 0);
    host::HeaderRecord h;
    std::string last;
    while (ox::FinishExport(disk::ReadHeader(o.image, &h)) == 0) {
      last = h.fileName;
      ox::FinishExport(disk::ProcessFile(o.image, 0, nullptr, nullptr));
    }
    ox::FinishExport(disk::CloseArchive(o.image));
    // 259 characters plus the terminator fill the 260-byte field exactly. The last 58 are the
    // escaped name, 'a' and the fields, with the type 0x10 shown as '.10'.
    EXPECT_EQ(last.size(), 259u);
    EXPECT_EQ(last.substr(last.size() - 58), "#80#80#80#80#80#80#80#80#80a.10  0000 0000 0000 0000 FF 00");
  }
}
