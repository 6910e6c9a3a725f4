/*
 * Writes the benchmark images: Tape lays out header and data block pairs, archival ones behind a
 * ZXTape! signature; WriteDisk fills one ImageBuilder directory with 32-byte entries, chaining
 * sectors as they fill; the TR-DOS writers hand one file list to either builder. GeneratedImage
 * writes each kind, count and name choice once into a static temporary folder and caches its path.
 */
#include "bench_files.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "image_builder.h"
#include "trdos_builder.h"

namespace oxbench {

namespace {

// Open failures and short writes go unreported.
void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// The length word, low byte first, counts flag, body and checksum (n + 2), and the checksum XORs
// the flag with every body byte, so a 17-byte header gets length 19 and takes 21 bytes.
void PutBlock(std::vector<uint8_t>* out, uint8_t flag, const uint8_t* body, uint32_t n) {
  uint32_t length = n + 2;
  out->push_back(static_cast<uint8_t>(length));
  out->push_back(static_cast<uint8_t>(length >> 8));
  uint8_t sum = flag;
  out->push_back(flag);
  for (uint32_t i = 0; i < n; ++i) {
    out->push_back(body[i]);
    sum ^= body[i];
  }
  out->push_back(sum);
}

// A DOS date and time in 2018 that varies with the entry, so every entry is converted.
uint32_t DosDate(uint32_t i) {
  // Every field stays valid for any i: month 1..12, day 1..28, hour 0..23, seconds 0..29 in
  // two-second units; i = 7 gives 8 August at 07:00:14.
  uint32_t date = ((2018 - 1980) << 9) | ((1 + i % 12) << 5) | (1 + i % 28);
  uint32_t time = ((i % 24) << 11) | ((i / 24 % 60) << 5) | (i % 30);
  return date << 16 | time;
}

}  // namespace

// The blocks of the benchmark tapes; archival ones frame each block as a standard
// block and put other blocks between.
std::vector<uint8_t> Tape(uint32_t entries, bool sameName, bool archival) {
  std::vector<uint8_t> bytes;
  // Per entry a plain tape takes 21 + 6 = 27 bytes and an archival one 16 more for its two 8-byte
  // runs; the 10 covers the signature.
  bytes.reserve(static_cast<size_t>(entries) * (archival ? 43 : 27) + 10);
  if (archival) bytes = {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1, 20};
  for (uint32_t i = 0; i < entries; ++i) {
    uint8_t header[17] = {3};
    char name[11];
    // Size 11 leaves ten characters, so "f%-9u" turns i = 42 into "f42" and seven spaces.
    snprintf(name, sizeof name, sameName ? "same      " : "f%-9u", i);
    memcpy(header + 1, name, 10);
    header[11] = 2;  // the data's length
    const uint8_t data[2] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)};
    if (archival) bytes.insert(bytes.end(), {0x30, 3, 'f', 'i', 'l', 0x10, 0xE8, 0x03});
    PutBlock(&bytes, 0, header, 17);
    if (archival) bytes.insert(bytes.end(), {0x12, 0x78, 0x08, 0x97, 0x0C, 0x10, 0xE8, 0x03});
    PutBlock(&bytes, 255, data, 2);
  }
  return bytes;
}

void WriteTape(const std::string& path, uint32_t entries, bool sameName) { Save(path, Tape(entries, sameName, false)); }

void WriteArchivalTape(const std::string& path, uint32_t entries, bool sameName) {
  Save(path, Tape(entries, sameName, true));
}

void WriteDisk(const std::string& path, uint32_t entries, bool sameName) {
  oxtest::ImageBuilder b(2048);
  uint32_t first = b.AddDirectory(0, 0, "BIG", DosDate(7));
  // Record 0 of the first sector is left as AddDirectory made it, so 100 entries take 31, 32 and
  // 32 slots and then 5 in a fourth sector.
  uint32_t sector = first, record = 1;
  for (uint32_t i = 0; i < entries; ++i) {
    if (record == 32) {
      uint32_t next = sector + 1;
      // A full sector's FAT entry gets the next sector with 0xC000 set, the next sector gets
      // 0x8400, and it is cleared before its records are written.
      b.SetFat(sector, static_cast<uint16_t>(0xC000 | next));
      b.SetFat(next, 0x8400);
      memset(b.Sector(next), 0, 1024);
      sector = next;
      record = 0;
    }
    uint8_t* e = b.Sector(sector) + record++ * 32;
    e[0] = 0xB0;
    uint32_t date = DosDate(i);
    for (int k = 0; k < 4; ++k) e[1 + k] = static_cast<uint8_t>(date >> (8 * k));
    e[5] = 3;
    char name[11];
    snprintf(name, sizeof name, sameName ? "same      " : "f%-9u", i);
    memcpy(e + 6, name, 10);
    e[28] = 0xFF;
  }
  Save(path, b.Build());
}

namespace {

std::vector<oxtest::TrdosFile> TrdosFiles(uint32_t entries, bool sameName) {
  std::vector<oxtest::TrdosFile> files;
  // The conditional binds looser than +, so each name is "same" or "f" followed by i.
  for (uint32_t i = 0; i < entries; ++i)
    files.push_back(oxtest::TrdosCode(sameName ? "same" : "f" + std::to_string(i), 32768, 200));
  return files;
}

}  // namespace

void WriteTrd(const std::string& path, uint32_t entries, bool sameName) {
  oxtest::TrdBuilder disk;
  for (const oxtest::TrdosFile& f : TrdosFiles(entries, sameName)) disk.Add(f);
  Save(path, disk.bytes());
}

void WriteScl(const std::string& path, uint32_t entries, bool sameName) {
  Save(path, oxtest::BuildScl(TrdosFiles(entries, sameName)));
}

// Map nodes never move, so the returned reference stays valid for the whole run.
const std::string& GeneratedImage(Image kind, uint32_t entries, bool sameName) {
  static oxtest::TempDir dir;
  static std::map<std::tuple<Image, uint32_t, bool>, std::string> made;
  auto key = std::make_tuple(kind, entries, sameName);
  auto found = made.find(key);
  if (found != made.end()) return found->second;
  const char* const ext[] = {".mbd", ".tap", ".tzx", ".trd", ".scl"};
  void (*const write[])(const std::string&, uint32_t, bool) = {WriteDisk, WriteTape, WriteArchivalTape, WriteTrd,
                                                               WriteScl};
  const size_t k = static_cast<size_t>(kind);
  std::string path = dir / ((sameName ? "same" : "distinct") + std::to_string(entries) + ext[k]);
  write[k](path, entries, sameName);
  // The path is cached even when Save could not write the file.
  return made[key] = path;
}

std::string PluginPath(bool tape) { return std::string(OX_BINARY_DIR) + (tape ? "/Nalmet.wcx" : "/Vorkel.wcx"); }

}  // namespace oxbench
