// The files of a TR-DOS image, TRD or SCL alike: each catalog record with where its
// sectors lie in the image file. Reading, adding and deleting all start from it; the
// disk information sector is never trusted for where files are.
#pragma once
#include <cstdint>

#include "common/base/status.h"
#include "disk/trdos/trdos_layout.h"

namespace ox::disk::trdos {

enum class TrdosKind : uint8_t { kTrd, kScl };

struct CatalogEntry {
  const uint8_t* record;  // the catalog record in the image bytes (16 bytes on a TRD, 14 in an SCL)
  uint64_t dataAt;        // the offset of its first sector in the image file
  uint32_t firstSector;   // TRD: the logical sector it starts at (track * 16 + sector)
  uint32_t sectors;
  bool deleted;
};

struct TrdosCatalog {
  TrdosKind kind;
  const uint8_t* bytes;
  uint64_t size;
  uint32_t count;         // records up to the end of the catalog, deleted ones included
  uint32_t geometry;      // TRD: sectors of the whole disk its type byte describes
  uint32_t usedSectors;   // TRD: the first logical sector after every record's sectors (16 at least)
  bool checksumSound;     // SCL: the stored checksum, either byte order, is the sum of the bytes
  CatalogEntry entries[kSclMaxEntries];
};

// Whether the bytes are an SCL archive: its signature.
bool IsScl(const uint8_t* bytes, uint64_t size);
// Whether the bytes (the image's first `size` bytes, at least the catalog and the disk
// information when there are that many) are a TRD: the TR-DOS mark in the disk
// information and no listed record starting past the sectors of a track.
bool IsTrd(const uint8_t* bytes, uint64_t size);

// The file size an SCL's headers give it: signature, count, headers, their sectors and
// the checksum. 0 when `have`, the bytes at hand from the file's start, ends before the
// headers do.
uint64_t SclSizeFromHeaders(const uint8_t* bytes, uint64_t have);
// The bytes from the start of an SCL that hold its signature, count and every header.
constexpr uint32_t kSclMostHeaderBytes = kSclHeaders + kSclMaxEntries * record::kArchiveBytes;

// Reads the catalog of an image recognised as `kind`. An SCL whose size disagrees with
// its headers is bad data (12); a TRD always has a catalog.
Status ReadCatalog(TrdosKind kind, const uint8_t* bytes, uint64_t size, TrdosCatalog* catalog);

// The 32-bit sum of bytes, the SCL checksum.
uint32_t SclSum(const uint8_t* bytes, uint64_t count);

}  // namespace ox::disk::trdos
