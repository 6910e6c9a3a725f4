#include "tape/tape_listing.h"

#include "common/bytes.h"
#include "tape/entry_name.h"
#include "tape/tape_format.h"

namespace ox::tape {

namespace {
Status BadData() { return HostCode(kHostBadData); }
}  // namespace

Status StartTapeListing(TapeListing* listing, uint32_t fileTime) {
  listing->fileTime = fileTime;
  return listing->names.Init(0);
}

Status ScanTapeBlocks(const uint8_t* bytes, uint32_t size, uint32_t base, TapeListing* listing) {
  uint64_t pos = 0;
  NameBuffer name;
  while (pos != size) {
    // A block that ran past the end has left pos beyond the size.
    if (pos + 4 > size) return BadData();
    if (ReadU16(bytes + pos) < 2) return BadData();
    TapeEntry* entry;
    OX_TRY(listing->entries.Append(&entry));
    entry->headerAt = kNoBlock;
    entry->dataAt = kNoBlock;
    bool header = false;
    if (bytes[pos + 2] == kHeaderFlag && ReadU16(bytes + pos) == kHeaderBlockLength) {
      if (pos + kHeaderBlockBytes > size) return BadData();
      if (!TapeSumIsZero(bytes + pos + 2, kHeaderBlockLength)) return HostCode(kHostBadArchive);
      header = true;
      entry->headerAt = base + static_cast<uint32_t>(pos);
      // Too long a name fails here, in tape order with the block faults.
      OX_TRY(BuildEntryName(bytes + pos + 3, 0, &name));
      uint32_t earlier;
      OX_TRY(listing->names.Count(0, name.text, name.length, &earlier, &entry->name));
      entry->number = earlier;
      // A suffix that does not fit fails the listing, but only once every block is sound.
      if (earlier > 0 && listing->pending.ok) {
        Status suffix = AppendDuplicateSuffix(&name, earlier, kTapeNameMessages);
        if (suffix.failed()) listing->pending = suffix;
      }
      pos += kHeaderBlockBytes;
    } else {
      // The block at pos is this entry's data.
      entry->number = ++listing->headerless;
    }
    // Attach the data block; a header block at the end of the tape fails here.
    if (pos + 4 > size) return BadData();
    uint32_t length = ReadU16(bytes + pos);
    if (length < 2) return BadData();
    if (!header || bytes[pos + 2] != kHeaderFlag) {
      entry->dataAt = base + static_cast<uint32_t>(pos);
      pos += length + 2;
    }
    if (pos > size) return BadData();
  }
  return Success();
}

Status FinishTapeListing(const TapeListing& listing) { return listing.pending; }

void ListedTapeName(const TapeEntry& entry, NameBuffer* out) {
  out->Clear();
  if (!entry.name) {
    BuildHeaderlessName(entry.number, out);
    return;
  }
  out->Append(entry.name);
  // The listing has checked that the suffix fits.
  AppendDuplicateSuffix(out, entry.number, kTapeNameMessages);
}

uint32_t TapeDataLength(const uint8_t* tape, const TapeEntry& entry) {
  return entry.dataAt == kNoBlock ? 0 : ReadU16(tape + entry.dataAt) - 2u;
}

}  // namespace ox::tape
