// A PC file as the TR-DOS file it becomes when added to an image: its catalog record
// (the 14 bytes a disk and an archive share) and the bytes of its sectors.
#pragma once
#include <cstddef>
#include <cstdint>

#include "common/base/status.h"
#include "common/settings/settings.h"
#include "disk/trdos/trdos_layout.h"

namespace ox::disk::trdos {

struct TrdosRecord {
  uint8_t record[record::kArchiveBytes];
  uint32_t sectors;
  const uint8_t* data;  // stored from the start of its sectors
  uint32_t dataBytes;
  uint8_t trailer[kTrailerBytes];  // stored right after the data
  uint32_t trailerBytes;
};

// The record of a PC file named `name` (its last component, as the ANSI exports name it)
// holding `size` bytes. A Hobeta file (*.$X with a sound header) is taken as the file its
// header describes: its catalog bytes, its body as the sectors (cut to them, or padded
// with zeros). Any other file gets the header its name decodes to (a code file of its own
// size when the name does not decode): a program keeps its variables' length and its
// autostart line in the trailer TR-DOS puts after it, an array its name; a code header
// whose second parameter is 0xFC00 plus a letter gets that letter. A file of whole
// sectors that is not its header's length is taken whole, as it was extracted. Refused
// with a shown message: more than 255 sectors, a name starting with a byte that would
// end the catalog or mark the file deleted.
Status MapPcFile(const char* name, size_t nameLength, const uint8_t* bytes, uint32_t size, const NamingMode& naming,
                 TrdosRecord* out);

// Writes the record's sectors (sectors * 256 bytes): data, trailer, zeros.
void StoreSectors(const TrdosRecord& r, uint8_t* at);

}  // namespace ox::disk::trdos
