#include "tape/tape_listing.h"

#include <cstring>

#include "common/bytes.h"
#include "tape/entry_name.h"
#include "tape/tape_format.h"

namespace ox::tape {

namespace {

Status BadData() { return HostCode(kHostBadData); }

// A built name whose count waits one entry, while its slot of the counter is brought in.
struct PendingName {
  NameBuffer name;
  uint32_t hash = 0;
  uint32_t entry = 0;
  bool set = false;
};

Status CountName(PendingName* p, TapeListing* listing) {
  if (!p->set) return Success();
  p->set = false;
  uint32_t earlier;
  const char* kept;
  OX_TRY(listing->names.Count(0, p->name.text, p->name.length, p->hash, &earlier, &kept));
  TapeEntry& entry = listing->entries[p->entry];
  entry.name = kept;
  entry.number = earlier;
  // A suffix that does not fit fails the listing, but only once every block is sound.
  if (earlier > 0 && listing->pending.ok()) {
    Status suffix = AppendDuplicateSuffix(&p->name, earlier, kTapeNameMessages);
    if (suffix.failed()) listing->pending = suffix;
  }
  return Success();
}

}  // namespace

Status StartTapeListing(TapeListing* listing, uint32_t fileTime, uint32_t tapeBytes) {
  listing->fileTime = fileTime;
  // Room for as many names as the tape can hold entries with a header and a data block,
  // so the table need not grow on the way; its untouched part costs no memory.
  return listing->names.Init(tapeBytes / (kHeaderBlockBytes + 4));
}

Status ScanTapeBlocks(const uint8_t* bytes, uint32_t size, uint32_t base, TapeListing* listing) {
  uint64_t pos = 0;
  PendingName names[2];
  int current = 0;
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
      PendingName& built = names[current];
      OX_TRY(BuildEntryName(bytes + pos + 3, 0, &built.name));
      built.hash = NameCounter::Hash(0, built.name.text, built.name.length);
      listing->names.Prefetch(built.hash);
      built.entry = listing->entries.count() - 1;
      built.set = true;
      current ^= 1;
      OX_TRY(CountName(&names[current], listing));  // the name built before this one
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
  return CountName(&names[current ^ 1], listing);
}

Status FinishTapeListing(const TapeListing& listing) { return listing.pending; }

void ListedTapeName(const TapeEntry& entry, NameBuffer* out) {
  if (!entry.name) {
    BuildHeaderlessName(entry.number, out);
    return;
  }
  // Kept names are at most kMaxNameLength characters.
  size_t n = strlen(entry.name);
  memcpy(out->text, entry.name, n + 1);
  out->length = static_cast<uint32_t>(n);
  // The listing has checked that the suffix fits: it cannot fail here.
  (void)AppendDuplicateSuffix(out, entry.number, kTapeNameMessages);
}

uint32_t TapeDataLength(const uint8_t* tape, const TapeEntry& entry) {
  return entry.dataAt == kNoBlock ? 0 : ReadU16(tape + entry.dataAt) - 2u;
}

}  // namespace ox::tape
