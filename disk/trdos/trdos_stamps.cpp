/*
 * Sets what a TR-DOS write must update after its files change: the first free position and free
 * count in a TRD's disk information, and the trailing checksum of an SCL.
 */
#include "disk/trdos/trdos_stamps.h"

#include "common/base/bytes.h"
#include "disk/trdos/trdos_catalog.h"

namespace ox::disk::trdos {

void SetFirstFree(uint8_t* bytes, uint32_t firstFree, uint32_t geometry) {
  // Clamping keeps the free count from wrapping below zero.
  if (firstFree > geometry) firstFree = geometry;
  // For example, firstFree 37 gives track 2, sector 5.
  bytes[info::kFirstFreeSector] = static_cast<uint8_t>(firstFree % kSectorsPerTrack);
  bytes[info::kFirstFreeTrack] = static_cast<uint8_t>(firstFree / kSectorsPerTrack);
  WriteU16(bytes + info::kFreeSectors, static_cast<uint16_t>(geometry - firstFree));
}

void StoreSclChecksum(uint8_t* bytes, uint64_t size) {
  // The checksum covers every byte before the last kSclChecksumBytes.
  const uint64_t at = size - kSclChecksumBytes;
  WriteU32(bytes + at, SclSum(bytes, at));
}

}  // namespace ox::disk::trdos
