// What a TR-DOS write sets after its files changed: the disk information of a TRD, as
// TR-DOS keeps it, and the checksum of an SCL.
#pragma once
#include <cstdint>

namespace ox::disk::trdos {

// The first free sector (logical, track * 16 + sector) and the free sectors left of the
// disk's `geometry` sectors; past the geometry the disk is full.
void SetFirstFree(uint8_t* bytes, uint32_t firstFree, uint32_t geometry);

// The sum of every byte before the checksum, stored little-endian in the last 4 bytes.
void StoreSclChecksum(uint8_t* bytes, uint64_t size);

}  // namespace ox::disk::trdos
