// TR-DOS images through the disk plugin, as a host reads them: which files are TRD and
// SCL images, the catalog up to its end, what each entry holds and extracts to, the
// names made from its record, and what an SCL's size and checksum decide.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/base/bytes.h"
#include "common/base/dos_time.h"
#include "common/exports/export_layer.h"
#include "common/settings/settings.h"
#include "disk/read/image_handle.h"
#include "disk/trdos/trdos_catalog.h"
#include "host_calls.h"
#include "image_builder.h"
#include "listing.h"
#include "platform/file.h"
#include "plugins.h"
#include "temp_dir.h"
#include "trdos_builder.h"

using oxtest::BuildHobeta;
using oxtest::BuildScl;
using oxtest::Exports;
using oxtest::SclSum;
using oxtest::TrdBuilder;
using oxtest::TrdosBasic;
using oxtest::TrdosCode;
using oxtest::TrdosFile;
using Bytes = std::vector<uint8_t>;

namespace {

const oxhost::Plugin& Disk() { return oxtest::BuiltPlugin("Vorkel"); }

// An image read whole: listed, tested, then extracted.
struct Read {
  int open = -1;
  std::vector<std::string> names;
  std::vector<uint32_t> sizes;
  std::vector<int> tested;
  std::vector<int> extracted;
  std::vector<Bytes> files;  // what each entry extracted to; empty where it failed
};

Read ReadImage(const Bytes& image, Exports exports = Exports::kAnsi) {
  oxtest::TempDir dir;
  const std::string path = dir / "image.bin", out = dir / "out";
  oxtest::WriteWholeFile(path, image);
  oxtest::MakeFoldersAt(out);
  const oxtest::HostListing tested = oxtest::ListVia(Disk(), exports, path);
  const oxtest::HostListing extracted = oxtest::ListVia(Disk(), exports, path, out);
  Read r;
  r.open = tested.openResult;
  EXPECT_EQ(extracted.openResult, tested.openResult);
  for (const oxtest::HostEntry& e : tested.entries) {
    EXPECT_FALSE(e.directory) << e.name;
    r.names.push_back(e.name);
    r.sizes.push_back(e.size);
    r.files.push_back(oxtest::ReadFileAt(out + oxtest::kSep + e.name));
  }
  r.tested = tested.processed;
  r.extracted = extracted.processed;
  if (tested.openResult == 0) {
    EXPECT_EQ(tested.closeResult, 0);
  }
  return r;
}

// The name the scheme makes of a header with the tape's extras, in the default naming.
std::string Named(const std::string& name, int type, uint16_t length, uint16_t param1, uint16_t param2) {
  char fields[64];
  snprintf(fields, sizeof fields, ".%d  %04X %04X %04X 0000 FF 01", type, length, param1, param2);
  return name + fields;
}

Bytes Prefix(const Bytes& data, size_t n) {
  return Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
}

Bytes Pattern(size_t n, uint8_t seed) {
  Bytes v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 11);
  return v;
}

TrdosFile Raw(const std::string& name, char letter, uint16_t start, uint16_t length, Bytes data, int sectors = -1) {
  TrdosFile f;
  f.name = name;
  f.letter = letter;
  f.start = start;
  f.length = length;
  f.data = std::move(data);
  f.sectors = sectors;
  return f;
}

// An array as TR-DOS saves it: the data, 0x80 0xAA and a word whose high byte names it.
TrdosFile Array(const std::string& name, const Bytes& data, uint16_t word) {
  Bytes stored = data;
  stored.insert(stored.end(), {0x80, 0xAA, static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)});
  return Raw(name, 'D', 0, static_cast<uint16_t>(data.size()), stored);
}

TrdBuilder DiskOf(const std::vector<TrdosFile>& files) {
  TrdBuilder b;
  for (const TrdosFile& f : files) b.Add(f);
  return b;
}

}  // namespace

// A file is an SCL by its signature, an MB-02 image by its checks, then a TRD by the
// TR-DOS mark and a catalog whose listed entries start inside a track; the extension
// says nothing. What is none of them fails as an MB-02 image that does not open.
TEST(TrdosReading, ImagesAreToldByTheirContent) {
  const TrdosFile code = TrdosCode("code", 32768, 300);
  const Bytes trd = DiskOf({code}).bytes();
  const int refused = ReadImage(Bytes(trd.size(), 0)).open;  // what a disk of zeros gives
  ASSERT_NE(refused, 0);

  TrdBuilder named;
  named.Add(TrdosCode("SINCLAIR", 32768, 300));
  TrdBuilder noMark = DiskOf({code});
  noMark.Poke(0x8E7, 0x11);
  TrdBuilder outside = DiskOf({code});
  outside.Poke(14, 16);  // the first entry's first sector
  TrdBuilder deletedOutside;
  TrdosFile gone = code;
  gone.deleted = true;
  deletedOutside.Add(gone);
  deletedOutside.Add(code);
  deletedOutside.Poke(14, 16);
  TrdBuilder staleOutside = DiskOf({code});
  staleOutside.Poke(16 + 14, 200);  // the end marker's record, stale bytes after its first
  Bytes shortest = Bytes(trd.begin(), trd.begin() + 0x900);
  // The files are in the catalog, their sectors past the file: each fails alone.
  Bytes cutShort = Bytes(trd.begin(), trd.begin() + 0x8E8);
  // An MB-02 image whose byte at the TR-DOS mark is 0x10 and whose first bytes read as
  // a catalog that a TRD could have.
  oxtest::ImageBuilder mb02;
  mb02.SetFat(115, 0x1000);
  Bytes both = mb02.Build();

  struct Case {
    const char* what;
    Bytes bytes;
    int open;
    size_t entries;
  } cases[] = {
      {"a TRD", trd, 0, 1},
      {"an SCL", BuildScl({code}), 0, 1},
      {"an SCL of no files", BuildScl({}), 0, 0},
      {"a TRD whose first file is named like the SCL signature", named.bytes(), 12, 0},
      {"no TR-DOS mark", noMark.bytes(), refused, 0},
      {"a listed entry starting past a track's sectors", outside.bytes(), refused, 0},
      {"only a deleted entry starting there", deletedOutside.bytes(), 0, 1},
      {"only a record past the end marker starting there", staleOutside.bytes(), 0, 1},
      {"catalog and disk information alone", shortest, 0, 1},
      {"cut inside the disk information", cutShort, refused, 0},
      {"an MB-02 image that could be a TRD", both, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read r = ReadImage(c.bytes);
    EXPECT_EQ(r.open, c.open);
    EXPECT_EQ(r.names.size(), c.entries);
  }
  // The MB-02 image above is one a TRD check alone would take.
  EXPECT_TRUE(ox::disk::trdos::IsTrd(both.data(), both.size()));
}

// Entries are read up to the first record whose first byte is 0; deleted ones are not
// listed; the disk information's counts are not used; a full catalog has no end marker.
TEST(TrdosReading, TheCatalogEndsAtItsMarker) {
  TrdosFile a = TrdosCode("first", 32768, 10), b = TrdosCode("gone", 32768, 20), c = TrdosCode("last", 32768, 30);
  b.deleted = true;
  TrdBuilder disk = DiskOf({a, b, c});
  // A stale record behind the end marker, and counts that disagree with the catalog.
  disk.AddAt(TrdosCode("stale", 32768, 40), 40);
  disk.Poke(3 * 16, 0);
  disk.Poke(0x8E4, 9);
  disk.Poke(0x8F4, 0);
  const Read r = ReadImage(disk.bytes());
  ASSERT_EQ(r.open, 0);
  EXPECT_EQ(r.names,
            (std::vector<std::string>{Named("first", 3, 10, 32768, 32768), Named("last", 3, 30, 32768, 32768)}));
  EXPECT_EQ(r.files[1], c.data);

  TrdBuilder full;
  for (int i = 0; i < 128; ++i) full.Add(TrdosCode("f" + std::to_string(i), 32768, 1));
  ASSERT_NE(full.Peek(127 * 16), 0);
  const Read all = ReadImage(full.bytes());
  ASSERT_EQ(all.names.size(), 128u);
  EXPECT_EQ(all.names[127], Named("f127", 3, 1, 32768, 32768));
  EXPECT_EQ(all.tested, std::vector<int>(128, 0));
}

// What each entry lists and extracts: its Spectrum length when its sectors are what that
// length needs (with or without the trailer of a program or an array), all its sectors
// when it has more, and when a free-use letter has fewer; a B, C or D entry too short
// for its length fails alone, with bad data.
TEST(TrdosReading, EachEntryHoldsWhatItsSectorsAndLengthSay) {
  const Bytes program = Pattern(254, 1), data300 = Pattern(300, 2), data1000 = Pattern(1000, 3);
  struct Case {
    const char* what;
    TrdosFile file;
    uint32_t size;  // listed and extracted
    bool broken;
    int at = -1;    // where its sectors start, when not where TR-DOS would put them
  } cases[] = {
      {"code in the sectors its length needs", Raw("exact", 'C', 0, 300, data300), 300, false},
      {"code with a further sector", Raw("more", 'C', 0, 300, data300, 3), 768, false},
      {"code without the sectors of its length", Raw("short", 'C', 0, 300, data300, 1), 300, true},
      {"a program and its trailer in one more sector", TrdosBasic("prog", program, 10), 254, false},
      {"a program whose trailer would need another sector", Raw("notrail", 'B', 254, 254, program, 1), 254, false},
      {"a program with further sectors, as a monoloader keeps", Raw("mono", 'B', 100, 100, data1000, 4), 1024, false},
      {"a program too long for its sectors", Raw("cutprog", 'B', 600, 600, data1000, 2), 600, true},
      {"an array and its trailer", Array("arr", program, 0x8100), 254, false},
      {"an array without a trailer, a further sector", Raw("arrx", 'D', 0, 254, Pattern(512, 4)), 512, false},
      {"an array too long for its sectors", Raw("arrcut", 'D', 0, 600, data300), 600, true},
      {"a free-use letter with fewer sectors than its length", Raw("hash", '#', 7, 1000, data300), 512, false},
      {"a free-use letter with further sectors", Raw("rest", 'R', 7, 10, data300), 512, false},
      {"a free-use letter in the sectors its length needs", Raw("lower", 'x', 7, 300, data300), 300, false},
      {"an empty file", Raw("empty", 'C', 0, 0, {}), 0, false},
      {"an empty file at the disk's first sector", Raw("zero", 'C', 0, 0, {}), 0, false, 0},
  };
  TrdBuilder disk;
  for (const Case& c : cases) {
    if (c.at < 0) disk.Add(c.file);
    else disk.AddAt(c.file, static_cast<uint32_t>(c.at));
  }
  const Read r = ReadImage(disk.bytes());
  ASSERT_EQ(r.open, 0);
  ASSERT_EQ(r.names.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    EXPECT_EQ(r.sizes[i], c.size);
    EXPECT_EQ(r.tested[i], c.broken ? 12 : 0);
    EXPECT_EQ(r.extracted[i], c.broken ? 12 : 0);
    Bytes stored = c.file.data;
    stored.resize(oxtest::SectorsOf(c.file) * 256, 0);
    if (!c.broken) {
      EXPECT_EQ(r.files[i], Prefix(stored, c.size));
    }
  }
}

// Sectors past the end of a short image, or past the disk the type byte describes, cannot
// be read: those entries fail alone, with bad data, and the rest of the image works.
TEST(TrdosReading, SectorsPastTheImageOrTheDiskFailAlone) {
  const TrdosFile before = TrdosCode("before", 32768, 700), after = TrdosCode("after", 32768, 700);
  TrdBuilder shortDisk = DiskOf({before, after});
  const Bytes cut = shortDisk.Truncated(static_cast<uint32_t>((16 + 3 + 2) * 256));  // one sector of "after" missing
  // A one-sided 40-track disk (640 sectors) in a file of the two-sided 80-track size.
  TrdBuilder geometry(0x16);
  geometry.Add(before);
  geometry.AddAt(after, 640 - 2);   // its last sector is the disk's 641st
  geometry.Poke(0x8E3, 0x19);
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"a short image", cut},
      {"a disk smaller than its file", geometry.bytes()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read r = ReadImage(c.bytes);
    ASSERT_EQ(r.open, 0);
    ASSERT_EQ(r.names.size(), 2u);
    EXPECT_EQ(r.sizes, (std::vector<uint32_t>{700, 700}));
    EXPECT_EQ(r.tested, (std::vector<int>{0, 12}));
    EXPECT_EQ(r.extracted, (std::vector<int>{0, 12}));
    EXPECT_EQ(r.files[0], before.data);
  }
  // The whole geometry is readable: an entry ending on its last sector.
  TrdBuilder edge(0x19);
  edge.AddAt(after, 640 - 3);
  EXPECT_EQ(ReadImage(edge.bytes()).tested, std::vector<int>{0});
}

// Every entry is named from a tape header its record makes: a program with its autostart
// line, arrays by their trailer, code, and every other letter as code that keeps the
// letter; equal names are numbered.
TEST(TrdosReading, NamesCarryTheHeaderOfTheirRecord) {
  const Bytes program = Pattern(40, 5);
  TrdosFile noTrailer = Raw("plain", 'B', 40, 30, program);
  struct Case {
    TrdosFile file;
    std::string name;
  } cases[] = {
      {TrdosBasic("run", program, 10, 30), Named("run", 0, 40, 10, 30)},
      {TrdosBasic("line0", program, 0), Named("line0", 0, 40, 32768, 40)},
      {TrdosBasic("top", program, 32767), Named("top", 0, 40, 32767, 40)},
      {TrdosBasic("past", program, 32768), Named("past", 0, 40, 32768, 40)},
      {TrdosBasic("far", program, 0xFFFF), Named("far", 0, 40, 32768, 40)},
      {noTrailer, Named("plain", 0, 40, 32768, 30)},
      {Array("numbers", Pattern(20, 6), 0x8112), Named("numbers", 1, 20, 0x8112, 32768)},
      {Array("chars", Pattern(20, 7), 0xC1AB), Named("chars", 2, 20, 0xC1AB, 32768)},
      {Array("edge", Pattern(20, 7), 0xBFFF), Named("edge", 1, 20, 0xBFFF, 32768)},
      {Raw("bare", 'D', 5, 20, Pattern(20, 8)), Named("bare", 3, 20, 5, 0xFC44)},
      {Raw("screen", 'C', 16384, 6912, Pattern(6912, 9)), Named("screen", 3, 6912, 16384, 32768)},
      {Raw("text", '#', 1234, 100, Pattern(100, 1)), Named("text", 3, 100, 1234, 0xFC23)},
      {Raw("tune", 'm', 0, 100, Pattern(100, 2)), Named("tune", 3, 100, 0, 0xFC6D)},
      {Raw("ABCDEFGH", 'C', 1, 2, {1, 2}), Named("ABCDEFGH", 3, 2, 1, 32768)},
      {Raw("a?b", 'C', 1, 2, {1, 2}), Named("a#3Fb", 3, 2, 1, 32768)},
      {Raw("twin", 'C', 1, 2, {1, 2}), Named("twin", 3, 2, 1, 32768)},
      {Raw("twin", 'C', 1, 2, {3, 4}), Named("twin", 3, 2, 1, 32768) + "[2]"},
      {Raw("other", 'C', 1, 2, {}), Named("other", 3, 2, 1, 32768)},
      {Raw("twin", 'C', 1, 2, {5, 6}), Named("twin", 3, 2, 1, 32768) + "[3]"},
  };
  std::vector<TrdosFile> files;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    files.push_back(c.file);
    expected.push_back(c.name);
  }
  EXPECT_EQ(ReadImage(DiskOf(files).bytes()).names, expected);
  // An SCL names alike, and so do the wide exports.
  EXPECT_EQ(ReadImage(BuildScl(files), Exports::kWide).names, expected);
}

// The naming mode in force names the entries; the MB-02 directory views do not apply, as
// every TR-DOS entry is at the root.
TEST(TrdosReading, TheNamingSettingsApplyTheViewsDoNot) {
  oxtest::TempDir dir;
  const std::string path = dir / "image.trd";
  oxtest::WriteWholeFile(path, DiskOf({TrdosCode("code", 16384, 6912)}).bytes());
  for (int view : {ox::kViewSimple, ox::kViewTree}) {
    ox::DiskSettings settings = ox::DefaultDiskSettings();
    settings.DirStructViewMode = view;
    settings.Naming.ParamsInDecimal = 1;
    ox::disk::ImageHandle* handle = nullptr;
    ASSERT_EQ(ox::FinishExport(ox::disk::OpenImage(path.c_str(), settings, &handle)), 0);
    ox::host::HeaderRecord record;
    ASSERT_EQ(ox::FinishExport(ox::disk::PrepareImageHeader(handle, &record)), 0);
    EXPECT_STREQ(record.fileName, "code.3  06912 16384 32768 00000 255 001");
    EXPECT_EQ(ox::FinishExport(ox::disk::CloseImage(handle)), 0);
  }
}

// An SCL must be exactly as long as its headers say; its checksum (either byte order)
// decides only its test, and its deleted files' data lies between the others'.
TEST(TrdosReading, SclSizeAndChecksum) {
  const TrdosFile a = TrdosCode("a", 32768, 300), c = TrdosCode("c", 40000, 600);
  TrdosFile b = TrdosCode("b", 32768, 1000);
  b.deleted = true;
  const Bytes sound = BuildScl({a, b, c});
  Bytes longer = sound, shorter = sound;
  longer.push_back(0);
  shorter.pop_back();
  struct Case {
    const char* what;
    Bytes bytes;
    int open;
    int test;
  } cases[] = {
      {"a sound archive", sound, 0, 0},
      {"a checksum stored big-endian", BuildScl({a, b, c}, SclSum::kBigEndian), 0, 0},
      {"a wrong checksum", BuildScl({a, b, c}, SclSum::kWrong), 0, 12},
      {"a byte more than its headers say", longer, 12, 0},
      {"a byte fewer", shorter, 12, 0},
      {"headers past its end", Bytes(sound.begin(), sound.begin() + 20), 12, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Read r = ReadImage(k.bytes);
    EXPECT_EQ(r.open, k.open);
    if (k.open != 0) continue;
    EXPECT_EQ(r.names, (std::vector<std::string>{Named("a", 3, 300, 32768, 32768), Named("c", 3, 600, 40000, 32768)}));
    EXPECT_EQ(r.tested, std::vector<int>(2, k.test));
    EXPECT_EQ(r.extracted, std::vector<int>(2, 0));
    EXPECT_EQ(r.files, (std::vector<Bytes>{a.data, c.data}));
  }
}

// TR-DOS keeps no dates: every entry lists with the image file's last write, and every
// extracted file gets that time.
TEST(TrdosReading, EntriesCarryTheImageFilesTime) {
  oxtest::TempDir dir;
  const std::string path = dir / "image.trd", out = dir / "code.bin";
  oxtest::WriteWholeFile(path, DiskOf({TrdosCode("code", 32768, 10), TrdosCode("more", 32768, 20)}).bytes());
  const uint32_t dos = ((2003 - 1980) << 25) | (4 << 21) | (5 << 16) | (6 << 11) | (7 << 5) | 4;
  uint64_t fileTime;
  ASSERT_TRUE(ox::DosDateTimeToUtcFileTime(dos, &fileTime));
  plat::Handle file;
  ASSERT_TRUE(plat::OpenFile(path.c_str(), plat::kAccessWrite, plat::kShareNone, plat::Disposition::kOpenExisting, 0,
                             &file));
  plat::SetFileLastWriteTime(file, fileTime);
  plat::CloseFile(file);

  const oxtest::Listing listing = oxtest::ListArchive(Disk(), path);
  ASSERT_EQ(listing.openResult, 0);
  ASSERT_EQ(listing.entries.size(), 2u);
  for (const oxtest::Listed& e : listing.entries) EXPECT_EQ(e.time, oxtest::HostTimeOf(dos)) << e.name;

  std::vector<char> name(path.begin(), path.end()), dest(out.begin(), out.end());
  name.push_back(0);
  dest.push_back(0);
  ox::host::OpenArchiveRecord open = {};
  open.archiveName = name.data();
  void* handle = Disk().openArchive(&open);
  ASSERT_NE(handle, nullptr);
  ox::host::HeaderRecord h;
  ASSERT_EQ(Disk().readHeader(handle, &h), 0);
  EXPECT_EQ(Disk().processFile(handle, ox::host::kExtract, nullptr, dest.data()), 0);
  EXPECT_EQ(Disk().closeArchive(handle), 0);
  ASSERT_TRUE(plat::OpenFile(out.c_str(), plat::kAccessRead, plat::kShareRead, plat::Disposition::kOpenExisting, 0,
                             &file));
  uint64_t written = 0;
  EXPECT_TRUE(plat::GetFileLastWriteTime(file, &written));
  plat::CloseFile(file);
  EXPECT_EQ(written, fileTime);
}

// Detection by content says yes for the three formats the open takes and no for a
// single TR-DOS file or anything else; it never needs more than the start of a file.
TEST(TrdosReading, DetectionByContent) {
  oxtest::TempDir dir;
  const TrdosFile code = TrdosCode("code", 32768, 300);
  std::vector<TrdosFile> many;
  for (int i = 0; i < 200; ++i) many.push_back(TrdosCode("n" + std::to_string(i), 32768, 1));
  Bytes tooLong = BuildScl({code});
  tooLong.push_back(0);
  TrdBuilder outside = DiskOf({code});
  outside.Poke(14, 16);
  const std::string text = "10 PRINT \"HELLO\"\r\n";
  struct Case {
    const char* what;
    Bytes bytes;
    int expected;
  } cases[] = {
      {"a TRD", DiskOf({code}).bytes(), 1},
      {"an empty TRD", TrdBuilder().bytes(), 1},
      {"a TRD cut to its catalog", TrdBuilder().Truncated(0x900), 1},
      {"an SCL", BuildScl({code}), 1},
      {"an SCL of no files", BuildScl({}), 1},
      {"an SCL with a wrong checksum", BuildScl({code}, SclSum::kWrong), 1},
      {"an SCL of 200 files", BuildScl(many), 1},
      {"an SCL longer than its headers say", tooLong, 0},
      {"an SCL of 200 files cut in its headers", Prefix(BuildScl(many), 2000), 0},
      {"a TRD whose entry starts past a track", outside.bytes(), 0},
      {"a single TR-DOS file", BuildHobeta(code), 0},
      {"text", Bytes(text.begin(), text.end()), 0},
      {"an empty file", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / (std::string(c.what) + ".$C");
    oxtest::WriteWholeFile(path, c.bytes);
    EXPECT_EQ(oxtest::DetectVia(Disk(), Exports::kAnsi, path), c.expected);
    EXPECT_EQ(oxtest::DetectVia(Disk(), Exports::kWide, path), c.expected);
    // Yes exactly where the open succeeds.
    EXPECT_EQ(c.expected == 1, ReadImage(c.bytes).open == 0);
  }
}

// An image in a folder the ANSI exports cannot name, past 259 characters, reads through
// the wide exports as the same image at a plain path reads through the ANSI ones.
TEST(TrdosReading, ImagesAtAnyPathReadThroughTheWideExports) {
  oxtest::TempDir dir;
  const std::string deep =
      oxtest::DeepFolder(dir.path(), 300) + oxtest::kSep + "\xce\xb1\xce\xb2 \xe6\x97\xa5 \xf0\x9f\x98\x80";
  oxtest::MakeFoldersAt(deep);
  const std::vector<TrdosFile> files = {TrdosCode("code", 32768, 700), TrdosBasic("run", Pattern(30, 1), 1)};
  for (const Bytes& image : {DiskOf(files).bytes(), BuildScl(files)}) {
    const std::string plain = dir / "plain.img", wide = deep + oxtest::kSep + "\xd0\xb4\xd0\xb8\xd1\x81\xd0\xba";
    ASSERT_TRUE(oxtest::WriteFileAt(plain, image));
    ASSERT_TRUE(oxtest::WriteFileAt(wide, image));
    const std::string plainOut = dir / "plain.out", wideOut = deep + oxtest::kSep + "out";
    oxtest::MakeFoldersAt(plainOut);
    oxtest::MakeFoldersAt(wideOut);
    const oxtest::HostListing expected = oxtest::ListVia(Disk(), Exports::kAnsi, plain, plainOut);
    ASSERT_EQ(expected.entries.size(), 2u);
    EXPECT_EQ(oxtest::ListVia(Disk(), Exports::kWide, wide, wideOut), expected);
    for (const oxtest::HostEntry& e : expected.entries)
      EXPECT_EQ(oxtest::ReadFileAt(wideOut + oxtest::kSep + e.name),
                oxtest::ReadFileAt(plainOut + oxtest::kSep + e.name));
    EXPECT_EQ(oxtest::DetectVia(Disk(), Exports::kWide, wide), 1);
  }
}
