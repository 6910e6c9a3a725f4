/*
 * Turns a PC file into the TR-DOS file that adding it produces. MapPcFile fills a TrdosRecord
 * either by copying a Hobeta header or by building the fields from the header the file's name
 * parses to. It also works out the sector count and the trailer. StoreSectors later writes the
 * data, the trailer and zero padding into the image's sectors.
 */
#include "disk/trdos/trdos_record.h"

#include <cstring>

#include "common/base/bytes.h"
#include "common/naming/naming.h"
#include "disk/trdos/hobeta.h"

namespace ox::disk::trdos {

namespace {

constexpr uint16_t kNoLine = 32768;  // a program header's "no autostart"
constexpr uint16_t kLetterParam = 0xFC00;

constexpr const char* kTooLarge = "A TR-DOS file can hold at most 255 sectors (65,280 bytes)";

// Rounds up: 300 bytes need 2 sectors, and 0 bytes need none.
uint32_t SectorsFor(uint64_t bytes) { return static_cast<uint32_t>((bytes + kSectorBytes - 1) / kSectorBytes); }

void PutFields(uint8_t* r, uint8_t letter, uint16_t start, uint16_t length) {
  r[record::kLetter] = letter;
  WriteU16(r + record::kStart, start);
  WriteU16(r + record::kLength, length);
}

void PutTrailer(TrdosRecord* out, uint16_t word) {
  out->trailer[0] = kTrailerMark0;
  out->trailer[1] = kTrailerMark1;
  WriteU16(out->trailer + 2, word);
  out->trailerBytes = kTrailerBytes;
}

Status MapHobeta(const uint8_t* bytes, uint32_t size, TrdosRecord* out) {
  // The record takes the header's bytes up to the sector field; the sector count comes from the
  // Hobeta's own field.
  memcpy(out->record, bytes, record::kSectors);
  out->record[record::kSectors] = bytes[kHobetaSectors];
  out->sectors = bytes[kHobetaSectors];
  out->data = bytes + kHobetaHeaderBytes;
  const uint32_t body = size - kHobetaHeaderBytes;
  const uint32_t room = out->sectors * kSectorBytes;
  // A body longer than its sectors is cut to them; a shorter one is padded with zeros by
  // StoreSectors.
  out->dataBytes = body < room ? body : room;
  return Success();
}

}  // namespace

Status MapPcFile(const char* name, size_t nameLength, const uint8_t* bytes, uint32_t size, const NamingMode& naming,
                 TrdosRecord* out) {
  // Clearing the record leaves trailerBytes at 0 unless a branch below puts a trailer.
  memset(out, 0, sizeof *out);
  if (IsHobeta(name, bytes, size)) {
    OX_TRY(MapHobeta(bytes, size, out));
  } else {
    ZxHeader h{};
    // These defaults stand when the name does not decode: a code file as long as the file.
    h.type = 3;
    h.length = static_cast<uint16_t>(size);
    ParseFileName(name, nameLength, naming, &h, nullptr);
    uint8_t* r = out->record;
    memcpy(r + record::kName, h.name, kNameBytes);  // the 9th and 10th characters have no place
    if (h.type == 0) {
      PutFields(r, 'B', h.length, h.param2);
      // An autostart line of 32768 or more means none and is stored as 0.
      PutTrailer(out, h.param1 < kNoLine ? h.param1 : 0);
    } else if (h.type == 1 || h.type == 2) {
      PutFields(r, 'D', 0, h.length);
      PutTrailer(out, h.param1);
    } else if (h.type == 3 && (h.param2 & 0xFF00) == kLetterParam) {
      // The low byte of param2 becomes the record's letter.
      PutFields(r, static_cast<uint8_t>(h.param2), h.param1, h.length);
    } else {
      PutFields(r, 'C', h.param1, h.length);
    }
    // Whole sectors that are not the header's length are what extracting a file kept in
    // further sectors gives: they go back as they came, trailer included.
    if (size % kSectorBytes == 0 && size != h.length) out->trailerBytes = 0;
    const uint64_t stored = static_cast<uint64_t>(size) + out->trailerBytes;
    // Data plus trailer must fit in the limit given by the message: 65,279 bytes plus a 4-byte
    // trailer is refused.
    if (stored > kMaxEntrySectors * kSectorBytes) return ShownMessage(kTooLarge);
    out->sectors = SectorsFor(stored);
    out->data = bytes;
    out->dataBytes = size;
    // The check above keeps the sector count within one byte.
    r[record::kSectors] = static_cast<uint8_t>(out->sectors);
  }
  const uint8_t first = out->record[record::kName];
  // Both the Hobeta and the parsed branches reach this check of the first name byte.
  if (first == kEndOfCatalog || first == kDeletedMark)
    return ShownMessage("A TR-DOS file name cannot start with the byte 0x00 or 0x01");
  return Success();
}

void StoreSectors(const TrdosRecord& r, uint8_t* at) {
  if (r.sectors == 0) return;  // an empty file has no sectors, and no buffer may be there
  if (r.dataBytes) memcpy(at, r.data, r.dataBytes);
  memcpy(at + r.dataBytes, r.trailer, r.trailerBytes);
  const uint32_t used = r.dataBytes + r.trailerBytes;
  // The rest of the last sector is zeroed: 300 bytes in 2 sectors leave 212 zero bytes.
  memset(at + used, 0, r.sectors * kSectorBytes - used);
}

}  // namespace ox::disk::trdos
