// What one TR-DOS file is to the host: the bytes it extracts to, whether they can be
// read, and the Spectrum header its name is made from.
#pragma once
#include <cstdint>

#include "common/naming/zx_header.h"
#include "disk/trdos/trdos_catalog.h"

namespace ox::disk::trdos {

struct EntryExtent {
  uint32_t bytes;  // what it lists and extracts: its Spectrum length, or all its sectors
  bool broken;     // its sectors cannot hold its length, or lie past the image or the disk
};

// The Spectrum length of a record: the program and variables for a BASIC program, the
// length word for every other letter.
uint16_t SpectrumLength(const uint8_t* record);

// Whether the entry's sectors hold the 0x80 0xAA trailer right after its Spectrum length.
bool HasTrailer(const TrdosCatalog& catalog, const CatalogEntry& entry);

// The first N bytes when its sector count is what N needs (with or without the trailer),
// all its sectors when it has more, and when a letter other than B, C and D has fewer.
// A B, C or D entry with fewer is broken and lists its N bytes.
EntryExtent ExtentOf(const TrdosCatalog& catalog, const CatalogEntry& entry);

// The tape header its name carries: a program, an array, code, or code that keeps the
// letter in its second parameter.
ZxHeader HeaderOf(const TrdosCatalog& catalog, const CatalogEntry& entry);

}  // namespace ox::disk::trdos
