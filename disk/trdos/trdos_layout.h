// The TR-DOS formats as the disk plugin reads and writes them: the raw disk (TRD), the
// compact archive of its files (SCL) and the single-file form PCs keep them in (Hobeta).
// Numbers are little-endian; a catalog record is the same 14 bytes in all three.
#pragma once
#include <cstdint>

namespace ox::disk::trdos {

constexpr uint32_t kSectorBytes = 256;
constexpr uint32_t kSectorsPerTrack = 16;
constexpr uint32_t kMaxEntrySectors = 255;  // one entry's sector count is a byte
constexpr uint32_t kNameBytes = 8;

// The catalog record: name, type letter, start word, length word, sector count; on a
// disk two more bytes give where its sectors begin.
namespace record {
constexpr uint32_t kName = 0;
constexpr uint32_t kLetter = 8;
constexpr uint32_t kStart = 9;
constexpr uint32_t kLength = 11;
constexpr uint32_t kSectors = 13;
constexpr uint32_t kFirstSector = 14;  // TRD only, 0..15
constexpr uint32_t kFirstTrack = 15;   // TRD only, the logical track
constexpr uint32_t kArchiveBytes = 14;  // an SCL header, a Hobeta header's catalog part
constexpr uint32_t kDiskBytes = 16;
}  // namespace record

// First name bytes with a meaning of their own.
constexpr uint8_t kEndOfCatalog = 0x00;
constexpr uint8_t kDeletedMark = 0x01;

// The trailer TR-DOS keeps after a BASIC program and an array: 0x80 0xAA, then a word
// (the autostart line, or the array's name in its high byte).
constexpr uint8_t kTrailerMark0 = 0x80;
constexpr uint8_t kTrailerMark1 = 0xAA;
constexpr uint32_t kTrailerBytes = 4;

// ---- TRD ----
constexpr uint32_t kCatalogEntries = 128;
constexpr uint32_t kInfoSector = 0x800;      // the disk information sector
constexpr uint32_t kMinTrdBytes = 0x900;     // catalog and disk information
namespace info {
constexpr uint32_t kFirstFreeSector = 0x8E1;
constexpr uint32_t kFirstFreeTrack = 0x8E2;
constexpr uint32_t kDiskType = 0x8E3;
constexpr uint32_t kFileCount = 0x8E4;    // entries, deleted ones included
constexpr uint32_t kFreeSectors = 0x8E5;  // word
constexpr uint32_t kTrdosId = 0x8E7;
constexpr uint32_t kPadding = 0x8EA;      // nine spaces
constexpr uint32_t kPaddingBytes = 9;
constexpr uint32_t kDeletedCount = 0x8F4;
constexpr uint32_t kLabel = 0x8F5;
constexpr uint32_t kLabelBytes = 8;
}  // namespace info
constexpr uint8_t kTrdosIdValue = 0x10;
constexpr uint8_t kDiskType80x2 = 0x16;
constexpr uint8_t kTypeFortyCylinders = 0x01;  // disk type bits
constexpr uint8_t kTypeOneSide = 0x08;

// Sectors of the whole disk the type byte describes; track 0 holds the system.
inline uint32_t GeometrySectors(uint8_t diskType) {
  const uint32_t cylinders = (diskType & kTypeFortyCylinders) ? 40 : 80;
  const uint32_t sides = (diskType & kTypeOneSide) ? 1 : 2;
  return cylinders * sides * kSectorsPerTrack;
}

// ---- SCL ----
constexpr uint32_t kSclSignatureBytes = 8;
constexpr char kSclSignature[kSclSignatureBytes + 1] = "SINCLAIR";
constexpr uint32_t kSclCount = 8;         // the number of headers, a byte
constexpr uint32_t kSclHeaders = 9;
constexpr uint32_t kSclMaxEntries = 255;
constexpr uint32_t kSclChecksumBytes = 4;

// ---- Hobeta ----
constexpr uint32_t kHobetaHeaderBytes = 17;
constexpr uint32_t kHobetaSectors = 14;   // the sector count's byte; byte 13 is 0
constexpr uint32_t kHobetaChecksum = 15;  // word over bytes 0..14

}  // namespace ox::disk::trdos
