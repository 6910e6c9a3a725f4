/*
 * Writes test bytes for TR-DOS files in three forms: TRD disks, SCL archives and Hobeta files. All
 * three share the 14-byte header from PutHeader, and SectorsOf sets how many sectors a record
 * claims. TrdBuilder keeps the whole image in bytes_, with catalog records of 16 bytes at its
 * start and disk information from 0x8E1. Add places a file at the first free sector and updates
 * the free pointer, file count and free count together. AddAt writes only the record and its data
 * and leaves the disk information as it was.
 */
#include "trdos_builder.h"

#include <algorithm>
#include <stdexcept>

namespace oxtest {

namespace {

constexpr uint32_t kSector = 256;

// Little-endian, low byte first; at() throws std::out_of_range past the end.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b.at(at) = static_cast<uint8_t>(v);
  b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}

// The 14 bytes every form of a record shares.
void PutHeader(uint8_t* out, const TrdosFile& file) {
  std::string name = file.name;
  // Shorter names are padded with spaces and longer ones cut to 8.
  name.resize(8, ' ');
  std::copy(name.begin(), name.end(), out);
  // A deleted file's first name character is replaced by 0x01.
  if (file.deleted) out[0] = 0x01;
  out[8] = static_cast<uint8_t>(file.letter);
  out[9] = static_cast<uint8_t>(file.start);
  out[10] = static_cast<uint8_t>(file.start >> 8);
  out[11] = static_cast<uint8_t>(file.length);
  out[12] = static_cast<uint8_t>(file.length >> 8);
  // Only the low byte of the sector count fits the record.
  out[13] = static_cast<uint8_t>(SectorsOf(file));
}

}  // namespace

uint32_t SectorsOf(const TrdosFile& file) {
  if (file.sectors >= 0) return static_cast<uint32_t>(file.sectors);
  // Rounds up to whole sectors, so 300 bytes give 2, and empty data gives 0.
  return static_cast<uint32_t>((file.data.size() + kSector - 1) / kSector);
}

TrdosFile TrdosBasic(const std::string& name, const std::vector<uint8_t>& program, uint16_t line,
                     uint16_t programOnly) {
  TrdosFile f;
  f.name = name;
  f.letter = 'B';
  f.start = static_cast<uint16_t>(program.size());
  f.length = programOnly == 0xFFFF ? static_cast<uint16_t>(program.size()) : programOnly;
  f.data = program;
  f.data.insert(f.data.end(), {0x80, 0xAA, static_cast<uint8_t>(line), static_cast<uint8_t>(line >> 8)});
  return f;
}

TrdosFile TrdosCode(const std::string& name, uint16_t start, uint16_t size) {
  TrdosFile f;
  f.name = name;
  f.letter = 'C';
  f.start = start;
  f.length = size;
  uint8_t seed = 0;
  // The seed wraps modulo 256, so the byte pattern depends on the name's characters.
  for (char c : name) seed = static_cast<uint8_t>(seed * 31 + c);
  for (uint32_t i = 0; i < size; ++i) f.data.push_back(static_cast<uint8_t>(seed + i * 7));
  return f;
}

TrdBuilder::TrdBuilder(uint8_t diskType) {
  // Bit 0 selects 40 cylinders and bit 3 one side: 0x16 gives 80x2, which is 2560 sectors or
  // 655360 bytes.
  const uint32_t cylinders = (diskType & 1) ? 40 : 80, sides = (diskType & 8) ? 1 : 2;
  bytes_.assign(cylinders * sides * 16 * kSector, 0);
  // The first free sector is sector 0 of track 1 (logical 16), as track 0 holds the catalog.
  bytes_[0x8E1] = 0;
  bytes_[0x8E2] = 1;
  bytes_[0x8E3] = diskType;
  // Free sectors exclude the 16 of track 0, so 2544 on an 80x2 disk.
  Put16(bytes_, 0x8E5, static_cast<uint16_t>(cylinders * sides * 16 - 16));
  bytes_[0x8E7] = 0x10;
  for (int i = 0; i < 9; ++i) bytes_[0x8EA + i] = ' ';
  for (int i = 0; i < 8; ++i) bytes_[0x8F5 + i] = ' ';
}

void TrdBuilder::PutRecord(int index, const TrdosFile& file, uint32_t at, uint32_t sectors) {
  // Record i lies at byte i*16; 128 records fill 2048 bytes.
  uint8_t* r = bytes_.data() + index * 16;
  PutHeader(r, file);
  // Overwrites the count PutHeader wrote with the caller's value.
  r[13] = static_cast<uint8_t>(sectors);
  // A logical sector is split into sector within track and track, so 37 becomes 5 and 2.
  r[14] = static_cast<uint8_t>(at % 16);
  r[15] = static_cast<uint8_t>(at / 16);
  // Copying stops at the image end, so a file placed near the end is cut short.
  for (size_t i = 0; i < file.data.size() && at * kSector + i < bytes_.size(); ++i) bytes_[at * kSector + i] = file.data[i];
}

int TrdBuilder::Add(const TrdosFile& file) {
  if (count_ >= 128) throw std::logic_error("catalog full");
  // Reads the free pointer back as track*16+sector.
  const uint32_t at = bytes_[0x8E2] * 16u + bytes_[0x8E1];
  const uint32_t sectors = SectorsOf(file);
  PutRecord(count_, file, at, sectors);
  const uint32_t next = at + sectors;
  bytes_[0x8E1] = static_cast<uint8_t>(next % 16);
  bytes_[0x8E2] = static_cast<uint8_t>(next / 16);
  bytes_[0x8E4] = static_cast<uint8_t>(count_ + 1);
  const uint32_t total = static_cast<uint32_t>(bytes_.size() / kSector);
  // On an 80x2 disk a first file of 3 sectors goes to 16, next is 19 and free becomes 2541; a file
  // past the end clamps the free count to 0.
  Put16(bytes_, 0x8E5, static_cast<uint16_t>(next <= total ? total - next : 0));
  // Deleted files are counted in their own byte at 0x8F4.
  if (file.deleted) bytes_[0x8F4] = static_cast<uint8_t>(bytes_[0x8F4] + 1);
  return count_++;
}

int TrdBuilder::AddAt(const TrdosFile& file, uint32_t at) {
  if (count_ >= 128) throw std::logic_error("catalog full");
  PutRecord(count_, file, at, SectorsOf(file));
  return count_++;
}

std::vector<uint8_t> TrdBuilder::Truncated(uint32_t size) const {
  if (size == 0) {
    uint32_t used = 16;
    for (int i = 0; i < count_; ++i) {
      const uint8_t* r = bytes_.data() + i * 16;
      // Each record's end sector is track*16+sector+count; the maximum, never below 16, marks the
      // last used sector, so a 3-sector file at 16 gives 19 sectors, 4864 bytes.
      used = std::max<uint32_t>(used, r[15] * 16u + r[14] + r[13]);
    }
    size = used * kSector;
  }
  // A size larger than the image clamps to the whole image.
  return std::vector<uint8_t>(bytes_.begin(), bytes_.begin() + std::min<size_t>(size, bytes_.size()));
}

std::vector<uint8_t> BuildScl(const std::vector<TrdosFile>& files, SclSum sum) {
  // The count byte holds only the low 8 bits of the file count.
  std::vector<uint8_t> out = {'S', 'I', 'N', 'C', 'L', 'A', 'I', 'R', static_cast<uint8_t>(files.size())};
  for (const TrdosFile& f : files) {
    uint8_t h[14];
    PutHeader(h, f);
    out.insert(out.end(), h, h + 14);
  }
  for (const TrdosFile& f : files) {
    std::vector<uint8_t> body = f.data;
    // The body is padded or cut to the record's sector count, so an explicit count below the
    // data's need drops data.
    body.resize(SectorsOf(f) * kSector, 0);
    out.insert(out.end(), body.begin(), body.end());
  }
  uint32_t total = 0;
  // The sum covers the signature, every header and every body.
  for (uint8_t b : out) total += b;
  if (sum == SclSum::kWrong) total += 1;
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(sum == SclSum::kBigEndian ? total >> (24 - 8 * i) : total >> (8 * i)));
  return out;
}

std::vector<uint8_t> BuildHobeta(const TrdosFile& file, bool goodSum) {
  std::vector<uint8_t> out(17, 0);
  PutHeader(out.data(), file);
  // Hobeta keeps the sector count in byte 14 and 0 in byte 13.
  out[14] = out[13];
  out[13] = 0;
  uint32_t s = 0;
  // Each of the first 15 bytes counts 257 times plus its index; the low 16 bits go to bytes 15 and
  // 16.
  for (uint32_t i = 0; i < 15; ++i) s += out[i] * 257u + i;
  if (!goodSum) s += 1;
  Put16(out, 15, static_cast<uint16_t>(s));
  std::vector<uint8_t> body = file.data;
  body.resize(SectorsOf(file) * kSector, 0);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace oxtest
