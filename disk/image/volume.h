// A disk image's bytes as a volume: its FAT copy, and the sector chains within it.
#pragma once
#include <cstdint>

#include "common/base/status.h"
#include "disk/image/layout.h"

namespace ox::disk {

struct DiskVolume {
  uint8_t* image;  // the mapping (reading side, never written) or a heap copy (writing side); not owned
  uint32_t size;
  uint32_t sectorCount;
  uint8_t fat[kFatSize];
  uint32_t fat1Sectors[kFatPartCount];
  uint32_t fat2Sectors[kFatPartCount];
  uint32_t createdFiles;  // by a writing operation
  uint32_t createdDirectories;
};

struct ChainReader {
  uint32_t position;
  uint32_t length;
  DiskVolume* volume;
  int32_t current;  // sector holding the byte at position; -1 for an empty chain
};

// A sector the FAT can describe and the image holds.
inline bool IsValidSector(const DiskVolume& v, uint32_t s) { return s < v.sectorCount && s < kFatSectorLimit; }
uint16_t FatEntry(const DiskVolume& v, uint32_t sector);
void SetFatEntry(DiskVolume& v, uint32_t sector, uint16_t value);
inline uint8_t* SectorBytes(const DiskVolume& v, uint32_t sector) { return v.image + sector * kSectorSize; }

Status OpenVolume(DiskVolume* volume, uint8_t* image, uint32_t size, bool verify);

// Where the checks of a volume read the sectors of its FAT: the image in memory, or a
// file read only where they lie.
class SectorSource {
 public:
  virtual bool Read(uint32_t sector, uint8_t out[kSectorSize]) = 0;

 protected:
  ~SectorSource() = default;
};
// The checks and FAT loading of OpenVolume over the boot sector and a source of the
// image's `size` bytes; the volume gets no image. A sector the source cannot read is as
// an image that cannot be opened (host code 15).
Status LoadVolume(DiskVolume* volume, const uint8_t bootSector[kSectorSize], uint32_t size, bool verify,
                  SectorSource& source);
// first = -1: no chain. whole: directory mode, every sector counts 1024 bytes.
Status OpenChain(ChainReader* reader, DiskVolume* volume, int32_t first, bool whole);
uint32_t ReadChain(ChainReader* reader, void* buffer, uint32_t count);
Status AllocateChain(DiskVolume* volume, const uint8_t* data, uint32_t count, int32_t* first);
void FlushFat(DiskVolume* volume);

// Sum of FAT bytes 2 to 4095, modulo 256.
uint8_t FatChecksum(const uint8_t* fat);

}  // namespace ox::disk
