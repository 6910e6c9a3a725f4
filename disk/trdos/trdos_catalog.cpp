/*
 * Recognises TRD and SCL images and builds a TrdosCatalog from either. ReadCatalog resets the
 * shared fields and then dispatches on the kind. For a TRD, records are walked up to the end mark,
 * each record's track and sector give its data offset, and usedSectors tracks the furthest end.
 * For an SCL, headers are walked in order with their data packed back to back after them, and the
 * trailing checksum is compared in both byte orders. The catalog points into the caller's bytes,
 * so those bytes must outlive it.
 */
#include "disk/trdos/trdos_catalog.h"

#include <cstring>

#include "common/base/bytes.h"
#include "common/base/status.h"

namespace ox::disk::trdos {

namespace {

uint32_t TrdRecordCount(const uint8_t* bytes) {
  // Counting stops at the first end-mark name byte or after 128 records, so a catalog with no end
  // mark counts 128.
  uint32_t n = 0;
  while (n < kCatalogEntries && bytes[n * record::kDiskBytes + record::kName] != kEndOfCatalog) ++n;
  return n;
}

void ReadTrdCatalog(TrdosCatalog* catalog) {
  const uint8_t* bytes = catalog->bytes;
  catalog->count = TrdRecordCount(bytes);
  catalog->geometry = GeometrySectors(bytes[info::kDiskType]);
  // Starts at 16, so track 0, the system track, counts as used even when there are no records.
  catalog->usedSectors = kSectorsPerTrack;
  for (uint32_t i = 0; i < catalog->count; ++i) {
    const uint8_t* r = bytes + i * record::kDiskBytes;
    CatalogEntry& e = catalog->entries[i];
    e.record = r;
    // Logical sector: track 2, sector 5 gives 2*16+5 = 37, at byte offset 37*256 = 9472.
    e.firstSector = r[record::kFirstTrack] * kSectorsPerTrack + r[record::kFirstSector];
    e.sectors = r[record::kSectors];
    e.dataAt = static_cast<uint64_t>(e.firstSector) * kSectorBytes;
    e.deleted = r[record::kName] == kDeletedMark;
    const uint32_t end = e.firstSector + e.sectors;
    if (end > catalog->usedSectors) catalog->usedSectors = end;
  }
}

Status ReadSclCatalog(TrdosCatalog* catalog) {
  const uint8_t* bytes = catalog->bytes;
  const uint64_t size = catalog->size;
  if (SclSizeFromHeaders(bytes, size) != size) return HostCode(kHostBadData);
  catalog->count = bytes[kSclCount];
  uint64_t at = kSclHeaders + static_cast<uint64_t>(catalog->count) * record::kArchiveBytes;
  for (uint32_t i = 0; i < catalog->count; ++i) {
    const uint8_t* r = bytes + kSclHeaders + i * record::kArchiveBytes;
    CatalogEntry& e = catalog->entries[i];
    e.record = r;
    e.firstSector = 0;
    e.sectors = r[record::kSectors];
    e.dataAt = at;
    e.deleted = r[record::kName] == kDeletedMark;
    at += static_cast<uint64_t>(e.sectors) * kSectorBytes;
  }
  const uint32_t sum = SclSum(bytes, at);
  const uint8_t* stored = bytes + at;
  const uint32_t bigEndian =
      (static_cast<uint32_t>(stored[0]) << 24) | (stored[1] << 16) | (stored[2] << 8) | stored[3];
  // Either byte order is accepted; a mismatch only clears checksumSound, and the read still
  // succeeds.
  catalog->checksumSound = ReadU32(stored) == sum || bigEndian == sum;
  return Success();
}

}  // namespace

bool IsScl(const uint8_t* bytes, uint64_t size) {
  return size >= kSclSignatureBytes && memcmp(bytes, kSclSignature, kSclSignatureBytes) == 0;
}

uint64_t SclSizeFromHeaders(const uint8_t* bytes, uint64_t have) {
  if (have < kSclHeaders) return 0;
  const uint32_t count = bytes[kSclCount];
  const uint64_t headersEnd = kSclHeaders + static_cast<uint64_t>(count) * record::kArchiveBytes;
  if (headersEnd > have) return 0;
  uint64_t sectors = 0;
  for (uint32_t i = 0; i < count; ++i) sectors += bytes[kSclHeaders + i * record::kArchiveBytes + record::kSectors];
  // Two headers of 3 and 1 sectors give 9 + 28 + 4*256 + 4 = 1065 bytes.
  return headersEnd + sectors * kSectorBytes + kSclChecksumBytes;
}

bool IsTrd(const uint8_t* bytes, uint64_t size) {
  if (size < kMinTrdBytes || bytes[info::kTrdosId] != kTrdosIdValue) return false;
  const uint32_t count = TrdRecordCount(bytes);
  for (uint32_t i = 0; i < count; ++i) {
    // Deleted records are skipped, so a leftover with a bad sector number does not reject the
    // disk.
    const uint8_t* r = bytes + i * record::kDiskBytes;
    if (r[record::kName] != kDeletedMark && r[record::kFirstSector] >= kSectorsPerTrack) return false;
  }
  return true;
}

Status ReadCatalog(TrdosKind kind, const uint8_t* bytes, uint64_t size, TrdosCatalog* catalog) {
  catalog->kind = kind;
  catalog->bytes = bytes;
  catalog->size = size;
  catalog->count = 0;
  catalog->geometry = 0;
  catalog->usedSectors = 0;
  catalog->checksumSound = true;
  if (kind == TrdosKind::kScl) return ReadSclCatalog(catalog);
  if (size < kMinTrdBytes) return HostCode(kHostBadData);
  ReadTrdCatalog(catalog);
  return Success();
}

uint32_t SclSum(const uint8_t* bytes, uint64_t count) {
  uint32_t sum = 0;
  for (uint64_t i = 0; i < count; ++i) sum += bytes[i];
  return sum;
}

}  // namespace ox::disk::trdos
