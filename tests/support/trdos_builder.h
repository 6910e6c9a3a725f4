// Builds the bytes of small TR-DOS images for tests: TRD disks with files placed as
// TR-DOS places them (or anywhere, for damaged disks), SCL archives with any checksum,
// and Hobeta files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace oxtest {

struct TrdosFile {
  std::string name = "file";  // space-padded to 8
  char letter = 'C';
  uint16_t start = 0;
  uint16_t length = 0;
  std::vector<uint8_t> data;  // stored padded to whole sectors
  int sectors = -1;           // the record's sector count; -1: what the data needs
  bool deleted = false;       // first name byte 0x01
};

// A BASIC program as TR-DOS saves it: the program, 0x80 0xAA and the autostart line.
TrdosFile TrdosBasic(const std::string& name, const std::vector<uint8_t>& program, uint16_t line,
                     uint16_t programOnly = 0xFFFF);
// Code of `size` bytes of a pattern that differs per name.
TrdosFile TrdosCode(const std::string& name, uint16_t start, uint16_t size);

class TrdBuilder {
 public:
  // An empty disk of this type (0x16 80x2, 0x17 40x2, 0x18 80x1, 0x19 40x1).
  explicit TrdBuilder(uint8_t diskType = 0x16);

  // Adds a file as TR-DOS's SAVE does: the next catalog record, the first free sector;
  // the disk information follows. Returns the record's index.
  int Add(const TrdosFile& file);
  // Adds a record whose sectors start at logical sector `at`, touching nothing else.
  int AddAt(const TrdosFile& file, uint32_t at);
  // Writes a raw byte (disk information edits, stale catalog bytes, damage).
  void Poke(uint32_t offset, uint8_t value) { bytes_.at(offset) = value; }
  uint8_t Peek(uint32_t offset) const { return bytes_.at(offset); }
  // The image cut after its last used sector, or to `size` bytes.
  std::vector<uint8_t> Truncated(uint32_t size = 0) const;
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  void PutRecord(int index, const TrdosFile& file, uint32_t at, uint32_t sectors);
  std::vector<uint8_t> bytes_;
  int count_ = 0;
};

enum class SclSum { kLittleEndian, kBigEndian, kWrong };

// An SCL archive of these files; deleted ones keep their data.
std::vector<uint8_t> BuildScl(const std::vector<TrdosFile>& files, SclSum sum = SclSum::kLittleEndian);

// A Hobeta file of one TR-DOS file; `goodSum` false spoils the header's checksum.
std::vector<uint8_t> BuildHobeta(const TrdosFile& file, bool goodSum = true);

// Sectors a file's record counts.
uint32_t SectorsOf(const TrdosFile& file);

}  // namespace oxtest
