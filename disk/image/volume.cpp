/*
 * Reads and edits the FAT-based volume of an MB-02 image held in memory. LoadVolume checks the
 * boot sector and reads the four FAT1 parts into v->fat through a SectorSource, and OpenVolume
 * does the same over the image itself. OpenChain walks a chain once to get its length, and
 * ReadChain then follows the same FAT links while copying bytes. AllocateChain writes data into
 * free sectors and links them only in v->fat, so FlushFat must follow to bump the counter,
 * recompute the checksum and copy the FAT into both on-disk copies.
 */
#include "disk/image/volume.h"

#include <cstring>

#include "common/base/bytes.h"

namespace ox::disk {

// Each entry is 16 bits at byte 2*sector, so sector 0's entry shares bytes with the counter and
// checksum.
uint16_t FatEntry(const DiskVolume& v, uint32_t sector) { return ReadU16(v.fat + 2 * sector); }
void SetFatEntry(DiskVolume& v, uint32_t sector, uint16_t value) { WriteU16(v.fat + 2 * sector, value); }

// Bytes 0 and 1 hold the counter and the checksum itself and are skipped; the cast keeps the sum
// modulo 256.
uint8_t FatChecksum(const uint8_t* fat) {
  uint32_t sum = 0;
  for (uint32_t i = 2; i < kFatSize; ++i) sum += fat[i];
  return static_cast<uint8_t>(sum);
}

namespace {

class ImageSectors final : public SectorSource {
 public:
  explicit ImageSectors(const DiskVolume& v) : v_(v) {}
  // Never fails; LoadVolume checks the sector against sectorCount before it asks for it.
  bool Read(uint32_t sector, uint8_t out[kSectorSize]) override {
    memcpy(out, SectorBytes(v_, sector), kSectorSize);
    return true;
  }

 private:
  const DiskVolume& v_;
};

}  // namespace

// v->image must be set before LoadVolume, because ImageSectors reads its sectors through the
// volume.
Status OpenVolume(DiskVolume* v, uint8_t* image, uint32_t size, bool verify) {
  if (size < kSectorSize || size % kSectorSize != 0) return HostCode(kHostUnknownFormat);
  v->image = image;
  ImageSectors sectors(*v);
  return LoadVolume(v, image, size, verify, sectors);
}

Status LoadVolume(DiskVolume* v, const uint8_t* b, uint32_t size, bool verify, SectorSource& source) {
  // Repeated here because LoadVolume is also called without OpenVolume.
  if (size < kSectorSize || size % kSectorSize != 0) return HostCode(kHostUnknownFormat);
  v->size = size;
  v->sectorCount = size / kSectorSize;
  // The first part of FAT1 is a 16-bit field and the first part of FAT2 a 24-bit one; the other
  // parts are single bytes.
  v->fat1Sectors[0] = ReadU16(b + boot::kFat1Part1);
  v->fat1Sectors[1] = b[boot::kFat1Part2];
  v->fat1Sectors[2] = b[boot::kFat1Part3];
  v->fat1Sectors[3] = b[boot::kFat1Part4];
  v->fat2Sectors[0] = ReadU24(b + boot::kFat2Part1);
  v->fat2Sectors[1] = b[boot::kFat2Part2];
  v->fat2Sectors[2] = b[boot::kFat2Part3];
  v->fat2Sectors[3] = b[boot::kFat2Part4];
  for (uint32_t i = 0; i < kFatPartCount; ++i) {
    if (v->fat1Sectors[i] >= v->sectorCount || v->fat2Sectors[i] >= v->sectorCount) return HostCode(kHostBadData);
    // The four 1024-byte parts fill the 4096-byte FAT in order.
    if (!source.Read(v->fat1Sectors[i], v->fat + i * kSectorSize)) return HostCode(kHostEOpen);
  }
  uint16_t fatLength = ReadU16(b + boot::kFatLength);
  // The FAT must be exactly 4096 bytes and match its sector count, e.g. 4 sectors × 1024.
  if (static_cast<uint32_t>(ReadU16(b + boot::kFatSectorCount)) * kSectorSize != fatLength ||
      fatLength != kFatSize)
    return HostCode(kHostUnknownFormat);
  if (ReadU16(b + boot::kTracks) == 0 || ReadU16(b + boot::kSectorsPerTrack) == 0 || ReadU16(b + boot::kSides) == 0)
    return HostCode(kHostUnknownFormat);
  if (ReadU16(b + boot::kDirectoryTableSector) >= v->sectorCount) return HostCode(kHostBadData);
  // The checksum is compared only when verify is set.
  if (verify && FatChecksum(v->fat) != v->fat[fat::kChecksum]) return HostCode(kHostBadArchive);
  return Success();
}

Status OpenChain(ChainReader* r, DiskVolume* v, int32_t first, bool whole) {
  r->length = 0;
  r->volume = v;
  if (first == -1) {
    r->position = 0;
    r->current = -1;
    return Success();
  }
  if (first < 0 || !IsValidSector(*v, static_cast<uint32_t>(first))) return HostCode(kHostBadData);
  uint32_t s = static_cast<uint32_t>(first);
  uint32_t length = 0;
  // Counting links makes a chain that loops back on itself bad data, not an endless walk.
  for (uint32_t k = 0;;) {
    uint16_t e = FatEntry(*v, s);
    if (!(e & kFatUsed)) return HostCode(kHostBadData);
    if (e & kFatContinues) {
      length += kSectorSize;
      if (k > v->sectorCount) return HostCode(kHostBadData);
      ++k;
      s = e & kFatValueMask;
      if (!IsValidSector(*v, s)) return HostCode(kHostBadData);
      continue;
    }
    // In file mode the last entry's value is the byte count of the last sector, e.g. 3 sectors
    // ending in 0x8000|200 give 2048+200 = 2248 bytes; in directory mode the last sector counts as
    // a full 1024.
    if (whole) {
      length += kSectorSize;
    } else {
      uint32_t n = e & kFatValueMask;
      if (n > kSectorSize) return HostCode(kHostBadData);
      length += n;
    }
    break;
  }
  r->length = length;
  r->position = 0;
  r->current = first;
  return Success();
}

// Relies on the links OpenChain validated; `current` moves on only when more bytes remain, so at
// the end it stays on the last sector.
uint32_t ReadChain(ChainReader* r, void* buffer, uint32_t count) {
  if (r->current == -1) return 0;
  uint32_t left = r->length - r->position;
  if (count > left) count = left;
  auto* out = static_cast<uint8_t*>(buffer);
  uint32_t copied = 0;
  while (copied < count) {
    uint32_t offset = r->position % kSectorSize;
    uint32_t n = kSectorSize - offset;
    if (n > count - copied) n = count - copied;
    memcpy(out + copied, SectorBytes(*r->volume, static_cast<uint32_t>(r->current)) + offset, n);
    copied += n;
    r->position += n;
    if (r->position < r->length && r->position % kSectorSize == 0)
      r->current = FatEntry(*r->volume, static_cast<uint32_t>(r->current)) & kFatValueMask;
  }
  return count;
}

namespace {

struct Run {
  uint32_t start = 0;
  uint32_t length = 0;
};

// Finds the shortest free run of at least `need` sectors (the earliest on a tie)
// and the longest free run (the earliest on a tie) from `start` up to `limit`.
void ScanRuns(const DiskVolume& v, const bool* marked, uint32_t start, uint32_t limit, uint32_t need,
              Run* bestFit, Run* largest) {
  *bestFit = Run{};
  *largest = Run{};
  uint32_t j = start;
  while (j < limit) {
    if ((FatEntry(v, j) & kFatUsed) || marked[j]) {
      ++j;
      continue;
    }
    uint32_t runStart = j;
    while (j < limit && !(FatEntry(v, j) & kFatUsed) && !marked[j]) ++j;
    Run run{runStart, j - runStart};
    // A strict comparison keeps the earliest run on a tie, for both bestFit and largest.
    if (run.length >= need && (bestFit->length == 0 || run.length < bestFit->length)) *bestFit = run;
    if (run.length > largest->length) *largest = run;
  }
}

}  // namespace

Status AllocateChain(DiskVolume* v, const uint8_t* data, uint32_t count, int32_t* first) {
  *first = -1;
  // Sectors from 2048 on are skipped, since the FAT has no entries for them.
  const uint32_t limit = v->sectorCount < kFatSectorLimit ? v->sectorCount : kFatSectorLimit;
  bool marked[kFatSectorLimit] = {};
  // Rounds up, e.g. 2500 bytes need 3 sectors; 0 bytes need none, leaving first at -1.
  uint32_t need = count / kSectorSize + (count % kSectorSize ? 1 : 0);
  constexpr uint32_t kHighArea = 128;
  while (need > 0) {
    Run bestFit, largest;
    ScanRuns(*v, marked, kHighArea, limit, need, &bestFit, &largest);
    // The search falls back to starting at sector 1 only when no free run exists from sector 128
    // on.
    if (largest.length == 0) {
      ScanRuns(*v, marked, 1, limit, need, &bestFit, &largest);
      // Nothing has been written yet: the marks are local, so a failure leaves the volume
      // unchanged.
      if (largest.length == 0) return NoSpace();
    }
    // Without a run big enough, the largest is taken and the loop looks again for the rest, so the
    // data may span several runs.
    Run take = bestFit.length ? bestFit : largest;
    uint32_t n = take.length < need ? take.length : need;
    for (uint32_t i = 0; i < n; ++i) marked[take.start + i] = true;
    need -= n;
  }
  // The chain runs through the marked sectors in ascending order.
  uint32_t left = count;
  int32_t previous = -1;
  for (uint32_t s = 1; s < limit && left > 0; ++s) {
    if (!marked[s]) continue;
    uint32_t n = left < kSectorSize ? left : kSectorSize;
    memcpy(SectorBytes(*v, s), data + (count - left), n);
    left -= n;
    // Every value field starts at zero, and the next sector number is added to the previous entry.
    // Example: 1500 bytes in sectors 200 and 201 give 0xC000+201 and 0x8000+476.
    SetFatEntry(*v, s, left == 0 ? static_cast<uint16_t>(kFatUsed + n) : static_cast<uint16_t>(kFatUsed | kFatContinues));
    if (previous >= 0) SetFatEntry(*v, static_cast<uint32_t>(previous), static_cast<uint16_t>(FatEntry(*v, previous) + s));
    else *first = static_cast<int32_t>(s);
    previous = static_cast<int32_t>(s);
  }
  return Success();
}

void FlushFat(DiskVolume* v) {
  // The counter wraps at 256; the checksum skips the counter, so the order of these two steps does
  // not change it.
  v->fat[fat::kCounter] = static_cast<uint8_t>(v->fat[fat::kCounter] + 1);
  v->fat[fat::kChecksum] = FatChecksum(v->fat);
  for (uint32_t i = 0; i < kFatPartCount; ++i) {
    memcpy(SectorBytes(*v, v->fat1Sectors[i]), v->fat + i * kSectorSize, kSectorSize);
    memcpy(SectorBytes(*v, v->fat2Sectors[i]), v->fat + i * kSectorSize, kSectorSize);
  }
}

}  // namespace ox::disk
