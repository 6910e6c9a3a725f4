// A single TR-DOS file as PCs keep it: a 17-byte header (the catalog record's first 13
// bytes, a zero, the sector count and a checksum), then its sectors.
#pragma once
#include <cstdint>

#include "disk/trdos/trdos_layout.h"

namespace ox::disk::trdos {

// The checksum of the header's first 15 bytes.
uint16_t HobetaChecksum(const uint8_t* header);

// Whether a file named `name` (its last path component) with these first bytes is to be
// taken as a Hobeta file: named *.$X and starting with a header whose checksum holds.
bool IsHobeta(const char* name, const uint8_t* bytes, uint64_t size);

}  // namespace ox::disk::trdos
