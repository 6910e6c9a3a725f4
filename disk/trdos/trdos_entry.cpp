/*
 * Derives, from a TR-DOS catalog entry and the image bytes, the length it extracts to and a tape
 * header for its name. The Spectrum length comes from the record. The trailer after a BASIC
 * program or array supplies the autostart line or array name, and it is read only when the entry's
 * sectors lie within the image and the geometry. ExtentOf compares the sector count with what the
 * length needs.
 */
#include "disk/trdos/trdos_entry.h"

#include <cstring>

#include "common/base/bytes.h"

namespace ox::disk::trdos {

namespace {

constexpr uint16_t kNoValue = 32768;     // "no autostart", "no second parameter"
constexpr uint16_t kLetterParam = 0xFC00;  // code whose letter is kept in its low byte
constexpr uint8_t kFirstCharacterArray = 0xC0;

// Rounds up: 256 bytes need 1 sector, 257 need 2.
uint32_t SectorsFor(uint32_t bytes) { return (bytes + kSectorBytes - 1) / kSectorBytes; }

// Whether the entry's sectors lie inside the image file and inside the disk's geometry.
bool Readable(const TrdosCatalog& catalog, const CatalogEntry& entry) {
  const uint64_t end = entry.dataAt + static_cast<uint64_t>(entry.sectors) * kSectorBytes;
  if (end > catalog.size) return false;
  return catalog.kind != TrdosKind::kTrd || entry.firstSector + entry.sectors <= catalog.geometry;
}

// The trailer's word, read from the entry's own sectors; false when it has none there.
bool TrailerWord(const TrdosCatalog& catalog, const CatalogEntry& entry, uint16_t* word) {
  const uint32_t n = SpectrumLength(entry.record);
  // The trailer must fit in the entry's sectors, and those sectors must be readable, before any of
  // its bytes are read.
  if (n + kTrailerBytes > entry.sectors * kSectorBytes || !Readable(catalog, entry)) return false;
  const uint8_t* t = catalog.bytes + entry.dataAt + n;
  if (t[0] != kTrailerMark0 || t[1] != kTrailerMark1) return false;
  *word = ReadU16(t + 2);
  return true;
}

}  // namespace

uint16_t SpectrumLength(const uint8_t* record) {
  return ReadU16(record + (record[record::kLetter] == 'B' ? record::kStart : record::kLength));
}

bool HasTrailer(const TrdosCatalog& catalog, const CatalogEntry& entry) {
  uint16_t word;
  return TrailerWord(catalog, entry, &word);
}

EntryExtent ExtentOf(const TrdosCatalog& catalog, const CatalogEntry& entry) {
  const uint8_t letter = entry.record[record::kLetter];
  const uint32_t n = SpectrumLength(entry.record);
  const bool fixedLetter = letter == 'B' || letter == 'C' || letter == 'D';
  const bool trailed = letter == 'B' || (letter == 'D' && HasTrailer(catalog, entry));
  const uint32_t least = SectorsFor(n);
  // A trailed entry may hold one extra sector: N = 256 needs 1 sector bare and 2 with the 4
  // trailer bytes, so either count lists as 256 bytes.
  const uint32_t most = trailed ? SectorsFor(n + kTrailerBytes) : least;
  const uint32_t whole = entry.sectors * kSectorBytes;
  EntryExtent extent{whole, !Readable(catalog, entry)};
  if (entry.sectors >= least && entry.sectors <= most) extent.bytes = n;
  else if (entry.sectors < least && fixedLetter) extent = EntryExtent{n, true};  // listed with the length it claims
  return extent;
}

ZxHeader HeaderOf(const TrdosCatalog& catalog, const CatalogEntry& entry) {
  const uint8_t* r = entry.record;
  ZxHeader h;
  const uint16_t start = ReadU16(r + record::kStart);
  const uint16_t length = ReadU16(r + record::kLength);
  const uint8_t letter = r[record::kLetter];
  uint16_t word = 0;
  if (letter == 'B') {
    // Only a line from 1 to 32767 autostarts; any other word, or no trailer, gives the
    // no-autostart value.
    const bool line = TrailerWord(catalog, entry, &word) && word >= 1 && word < kNoValue;
    h = ZxHeader{0, {}, start, line ? word : kNoValue, length};
  } else if (letter == 'D' && TrailerWord(catalog, entry, &word)) {
    // A high byte of 0xC0 or more marks a character array (type 2); a lower one marks a number
    // array (type 1).
    const bool characters = (word >> 8) >= kFirstCharacterArray;
    h = ZxHeader{static_cast<uint8_t>(characters ? 2 : 1), {}, length, word, kNoValue};
  } else if (letter == 'C') {
    h = ZxHeader{3, {}, length, start, kNoValue};
  } else {
    h = ZxHeader{3, {}, length, start, static_cast<uint16_t>(kLetterParam + letter)};
  }
  memcpy(h.name, r + record::kName, kNameBytes);
  memset(h.name + kNameBytes, ' ', kZxNameLength - kNameBytes);
  return h;
}

}  // namespace ox::disk::trdos
