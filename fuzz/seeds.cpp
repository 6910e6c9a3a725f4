// Writes the seed corpora of the fuzz targets: small valid images and subtly broken
// ones, with settings, names and operations that reach the plugins' main paths.
// usage: ox_fuzz_seeds FOLDER  (makes FOLDER/<target>/ for every target)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/base/bytes.h"
#include "disk/image/layout.h"
#include "fuzz_input.h"
#include "image_builder.h"
#include "tape_builder.h"
#include "trdos_builder.h"
#include "tzx_builder.h"

using namespace oxtest;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

namespace {

// Settings bytes worth starting from: both views, decimal, gap, short and long prefixes.
const uint8_t kSettings[] = {0x00, 0x01, 0x02 | 0x04, 0x01 | 0x08, 0x10};

std::vector<Bytes> Tapes() {
  std::vector<Bytes> tapes;
  Bytes code = Pattern(300, 2);
  tapes.push_back({});
  tapes.push_back(TapeBuilder().File(0, "loader", {0, 10, 5, 0, 0xEF, 0x22, 0x22, 0x0D}, 10, 8).bytes());
  tapes.push_back(TapeBuilder().File(3, "screen", Pattern(96), 16384, 32768).Data(code).bytes());
  // A header alone (another header follows it), then a file, then headerless data.
  tapes.push_back(TapeBuilder().Header(3, "alone", 20).File(3, "next", code, 32768).Data({1, 2, 3}).bytes());
  tapes.push_back(TapeBuilder().File(1, "numbers", Pattern(20, 3), 0, 0x8000).File(2, "chars", {65, 66}).bytes());
  // Broken: a bad checksum, a block cut short, a length past the end, a header with no body.
  tapes.push_back(TapeBuilder().File(3, "badsum", code).BreakSum().bytes());
  Bytes cut = TapeBuilder().File(3, "cut", code).bytes();
  cut.resize(cut.size() - 7);
  tapes.push_back(cut);
  tapes.push_back(TapeBuilder().File(3, "ok", {9}).Raw({0xFF, 0xFF, 0x00}).bytes());
  tapes.push_back(TapeBuilder().File(3, "first", {1}).Header(3, "last", 5).bytes());
  return tapes;
}

// Archival tapes: data in every framing among blocks of every other kind, headers that
// recordings part from their data or that end the tape, blocks that count blocks; then
// broken ones: a cut header, a revision not read, a block past the end, a bad checksum.
std::vector<Bytes> ArchivalTapes() {
  std::vector<Bytes> tapes;
  Bytes code = Pattern(300, 2);
  const auto plain = TapBlockData(TapeBuilder().File(3, "screen", Pattern(96), 16384).Data(code).bytes());
  const auto header = TapBlockData(TapeBuilder().Header(3, "alone", 20).bytes())[0];
  tapes.push_back(TzxBuilder().bytes());
  tapes.push_back(TzxBuilder().Text("tape").StandardBlocks(TapeBuilder().File(0, "run", {1, 2}, 10).bytes()).bytes());
  {
    TzxBuilder tzx(1, 13);
    EveryOtherBlock(tzx.Standard(plain[0]).Turbo(plain[1])).PureData(plain[2]).Standard(header);
    tapes.push_back(tzx.bytes());
  }
  tapes.push_back(TzxBuilder().Jump(3).Call({2, 4}).Standard(header).Standard(plain[1]).Select({-2, 1}).bytes());
  tapes.push_back(TzxBuilder().Turbo(header).DirectRecording().Turbo(plain[2]).Csw().Standard(header).bytes());
  tapes.push_back(TzxBuilder().Glue().GroupStart("g").Standard(plain[0]).Tone().Standard(plain[1]).GroupEnd().bytes());
  Bytes cut = TzxBuilder().Standard(plain[2]).bytes();
  cut.resize(cut.size() - 3);
  tapes.push_back(cut);
  Bytes shortHeader = TzxBuilder().bytes();
  shortHeader.resize(9);
  tapes.push_back(shortHeader);
  tapes.push_back(TzxBuilder(2, 0).Standard(plain[0]).bytes());
  Bytes badSum = plain[0];
  badSum.back() ^= 1;
  tapes.push_back(TzxBuilder().Standard(badSum).Turbo(badSum).bytes());
  return tapes;
}

FileSpec File(const std::string& name, uint8_t type, Bytes data, uint16_t param1 = 0) {
  FileSpec f;
  f.name = name;
  f.type = type;
  f.length = static_cast<uint16_t>(data.size());
  f.param1 = param1;
  f.dateTime = 0x4D323456;
  f.data = std::move(data);
  return f;
}

std::vector<Bytes> Disks() {
  constexpr uint32_t kSectors = 40;  // small images keep every run quick
  std::vector<Bytes> disks;
  disks.push_back(ImageBuilder(kSectors).Build());
  {
    ImageBuilder b(kSectors);
    b.AddFile(0, File("loader", 0, Pattern(40), 10));
    b.AddFile(0, File("screen", 3, Pattern(1500, 4), 16384));
    disks.push_back(b.Build());
  }
  {
    ImageBuilder b(kSectors);
    b.AddDirectory(1, 0, "games");
    b.AddDirectory(2, 1, "old");
    b.AddDirectory(3, 1, "");  // a folder whose name is all spaces
    b.AddFile(0, File("readme", 3, Pattern(10)));
    b.AddFile(1, File("game", 3, Pattern(2100, 5), 24576));
    b.AddFile(2, File("older", 0, Pattern(30)));
    disks.push_back(b.Build());
  }
  {
    ImageBuilder b(kSectors);
    FileSpec same = File("twin", 3, Pattern(5));
    b.AddFile(0, same);
    b.AddFile(0, same);
    disks.push_back(b.Build());
  }
  // Broken: a FAT whose checksum is off, a chain that ends early, a directory slot
  // pointing at a free sector, an image cut short.
  {
    ImageBuilder b(kSectors);
    b.AddFile(0, File("sum", 3, Pattern(20)));
    Bytes image = b.Build();
    image[2 * 1024 + 1] ^= 0x55;
    disks.push_back(image);
  }
  {
    ImageBuilder b(kSectors);
    b.AddFile(0, File("chain", 3, Pattern(2500, 6)));
    b.SetFat(12, 0x8400);
    disks.push_back(b.Build());
  }
  {
    ImageBuilder b(kSectors);
    b.AddDirectory(1, 0, "lost");
    uint8_t* word = b.Slot(1) + ox::disk::slot::kWord;
    ox::WriteU16(word, static_cast<uint16_t>((ox::ReadU16(word) & 0xC000) | 30));
    disks.push_back(b.Build());
  }
  {
    ImageBuilder b(kSectors);
    b.AddFile(0, File("short", 3, Pattern(3000, 7)));
    Bytes image = b.Build();
    image.resize(image.size() - 1024);
    disks.push_back(image);
  }
  return disks;
}

// TR-DOS disks, short ones to keep the runs quick: files of each letter, a deleted one,
// duplicates; then a full catalog, stale disk information and catalog bytes, a file past
// the image's end, a disk longer than its geometry.
std::vector<Bytes> TrdDisks() {
  std::vector<Bytes> disks;
  disks.push_back({});
  disks.push_back(TrdBuilder().Truncated());
  TrdosFile gone = TrdosCode("gone", 0, 600);
  gone.deleted = true;
  TrdosFile hash = TrdosCode("data", 7, 300);
  hash.letter = '#';
  {
    TrdBuilder b;
    b.Add(TrdosBasic("boot", Pattern(40), 10));
    b.Add(gone);
    b.Add(TrdosCode("screen", 16384, 6912));
    b.Add(hash);
    b.Add(TrdosCode("screen", 16384, 20));
    disks.push_back(b.Truncated());
  }
  {
    TrdBuilder b(0x19);
    for (int i = 0; i < 128; ++i) b.Add(TrdosCode("f" + std::to_string(i), 0, 1));
    disks.push_back(b.Truncated());
  }
  {
    TrdBuilder b;
    b.Add(TrdosCode("one", 0, 700));
    b.Add(TrdosCode("two", 0, 300));
    b.Poke(0x8E1, 1);
    b.Poke(0x8E4, 1);
    b.Poke(2 * 16, 'X');
    disks.push_back(b.Truncated());
  }
  {
    TrdBuilder b;
    b.Add(TrdosCode("cut", 0, 3000));
    disks.push_back(b.Truncated(18 * 256));
    Bytes longer = TrdBuilder(0x19).bytes();
    longer.resize(longer.size() + 256);
    disks.push_back(longer);
  }
  return disks;
}

// SCL archives: empty, a few files with a deleted one, a big-endian and a wrong checksum,
// one cut short.
std::vector<Bytes> SclArchives() {
  TrdosFile gone = TrdosCode("gone", 0, 300);
  gone.deleted = true;
  std::vector<TrdosFile> files = {TrdosBasic("boot", Pattern(40), 1), gone, TrdosCode("code", 32768, 700)};
  std::vector<Bytes> archives = {{}, BuildScl({}), BuildScl(files), BuildScl(files, SclSum::kBigEndian),
                                 BuildScl(files, SclSum::kWrong)};
  Bytes cut = BuildScl(files);
  cut.resize(cut.size() - 100);
  archives.push_back(cut);
  return archives;
}

// Names a host would pass: Spectrum files named with their headers, plain PC names,
// names in folders, escaped bytes, a TR-DOS letter, Hobeta files.
const char* const kNames[][2] = {
    {"prog.0  000D 000A 000D 0000 FF 00", "scr.3  1B00 4000 8000 0000 FF 00"},
    {"notes.txt", "sub/inner.bin"},
    {"same", "same.3"},
    {"#E9t#E9.3  0004 8000 8000 0000 FF 00", "con"},
    {"data.3  0004 0007 FC23 0000 FF 01", "boot.$B"},
};

// TR-DOS images to read: TRDs cut after their last used sector, so that runs stay quick,
// and SCL archives; sound ones with every kind of entry, then subtly broken ones.
std::vector<Bytes> TrdosImagesToRead() {
  std::vector<Bytes> images;
  const Bytes program = {0, 10, 5, 0, 0xEF, 0x22, 0x22, 0x0D};
  std::vector<TrdosFile> files = {TrdosBasic("loader", program, 10), TrdosCode("screen", 16384, 700),
                                  TrdosCode("screen", 16384, 700)};
  TrdosFile array;
  array.name = "numbers";
  array.letter = 'D';
  array.length = 10;
  array.data = Pattern(10, 3);
  array.data.insert(array.data.end(), {0x80, 0xAA, 0x00, 0x81});
  files.push_back(array);
  TrdosFile text = TrdosCode("notes", 0, 300);
  text.letter = '#';
  text.sectors = 1;
  files.push_back(text);
  TrdosFile gone = TrdosCode("gone", 32768, 300);
  gone.deleted = true;
  files.insert(files.begin() + 1, gone);
  TrdBuilder disk;
  for (const TrdosFile& f : files) disk.Add(f);
  images.push_back(disk.Truncated());
  images.push_back(BuildScl(files));
  images.push_back(BuildScl(files, SclSum::kBigEndian));
  images.push_back(TrdBuilder(0x19).Truncated(0x900));
  // Broken: a program too long for its sectors, a file past the end of a short image, a
  // listed file starting past a track's sectors, a wrong checksum, an SCL a byte short.
  TrdosFile cut = TrdosBasic("cut", Pattern(600, 4), 0);
  cut.sectors = 1;
  TrdBuilder damaged;
  damaged.Add(cut);
  damaged.Add(TrdosCode("past", 32768, 2000));
  images.push_back(damaged.Truncated(static_cast<uint32_t>((16 + 1 + 3) * 256)));
  TrdBuilder outside = disk;
  outside.Poke(14, 16);
  images.push_back(outside.Truncated());
  images.push_back(BuildScl(files, SclSum::kWrong));
  Bytes shortScl = BuildScl(files);
  shortScl.pop_back();
  images.push_back(shortScl);
  return images;
}

int written = 0;

void Save(const fs::path& dir, const Bytes& bytes) {
  fs::create_directories(dir);
  std::string path = (dir / ("seed-" + std::to_string(++written))).string();
  WriteWholeFile(path, bytes);
}

// Reading seeds of each image in every settings byte, with `extra` set in each.
void WriteReads(const fs::path& out, const std::string& kind, const Bytes& image, uint8_t extra = 0) {
  for (uint8_t settings : kSettings) {
    oxfuzz::ReadInput read{static_cast<uint8_t>(settings | extra), image};
    Save(out / (kind + "_read"), read.Encode());
  }
}

// `extra` is set in every settings byte.
void Write(const fs::path& out, const std::string& kind, const std::vector<Bytes>& images, uint8_t extra = 0) {
  size_t round = 0;
  for (const Bytes& image : images) {
    WriteReads(out, kind, image, extra);
    for (size_t n = 0; n < std::size(kNames); ++n, ++round) {
      oxfuzz::WriteInput write;
      write.settings = static_cast<uint8_t>(kSettings[round % std::size(kSettings)] | extra);
      // Alternate one and two files, save paths, deleting everything, and the first folder.
      write.operations = static_cast<uint8_t>((round & 1) | (n == 1 ? 2 : 0) | (round % 3 == 0 ? 4 : 0) |
                                              (round % 4 == 1 ? 0x10 : 0));
      write.names[0] = kNames[n][0];
      write.names[1] = kNames[n][1];
      write.contents[0] = Pattern(13, static_cast<uint8_t>(n));
      write.contents[1] = Pattern(n == 0 ? 6912 : 3, static_cast<uint8_t>(n + 1));
      if (n == 4) write.contents[1] = BuildHobeta(TrdosBasic("boot", Pattern(30), 1));
      write.image = image;
      Save(out / (kind + "_write"), write.Encode());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  fs::path out = argv[1];
  Write(out, "tape", Tapes());
  Write(out, "tape", ArchivalTapes(), 0x20);
  Write(out, "disk", Disks());
  for (const Bytes& image : TrdosImagesToRead()) WriteReads(out, "disk", image);
  Write(out, "disk", TrdDisks(), 0x20);
  Write(out, "disk", SclArchives(), 0x40);
  printf("%d seeds in %s\n", written, argv[1]);
  return 0;
}
