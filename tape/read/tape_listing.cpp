#include "tape/read/tape_listing.h"

#include <cstring>

#include "common/alloc.h"
#include "common/bytes.h"
#include "tape/read/entry_name.h"
#include "tape/format/tape_format.h"
#include "tape/plugin/tape_module.h"

namespace ox::tape {

namespace {

Status BadData() { return HostCode(kHostBadData); }
// A tape that cannot be read is as one that cannot be opened or mapped.
Status Unreadable() { return HostCode(kHostEOpen); }

constexpr uint32_t kReservedEntriesBound = 2000000;

// The name of an entry with a header, without its suffix.
void BareName(const TapeListing& listing, const TapeEntry& entry, NameBuffer* out) {
  // The listing has built it once: it fits.
  (void)BuildEntryName(entry.header, listing.naming, 0, out);
}

// Whether two entries with headers have the same name. Equal headers name alike; other
// headers may still (bytes that are dropped or escaped), so their names are compared.
bool SameName(const TapeListing& listing, const TapeEntry& a, const TapeEntry& b) {
  if (a.nameLength != b.nameLength) return false;
  if (memcmp(a.header, b.header, kZxHeaderBytes) == 0) return true;
  NameBuffer p, q;
  BareName(listing, a, &p);
  BareName(listing, b, &q);
  return memcmp(p.text, q.text, p.length) == 0;
}

}  // namespace

Status StartTapeListing(TapeListing* listing, uint32_t fileTime, uint32_t tapeBytes) {
  listing->fileTime = fileTime;
  listing->naming = Module().naming;
  // Room for a tape of headers with the shortest data blocks, so that a large tape's
  // listing grows without copies; past a bound the arrays grow as they fill instead.
  const uint32_t expected = tapeBytes / (kHeaderBlockBytes + 6) + 1;
  if (expected > kReservedEntriesBound) return Success();
  OX_TRY(listing->entries.Reserve(expected));
  return listing->keys.Reserve(expected);
}

Status ScanTapeBlocks(TapeWindow& tape, uint32_t base, TapeListing* listing) {
  const uint32_t size = tape.size();
  uint64_t pos = 0;
  NameBuffer name;
  while (pos != size) {
    // A block that ran past the end has left pos beyond the size.
    if (pos + 4 > size) return BadData();
    const uint8_t* block = tape.At(pos, 3);  // the length word and the flag
    if (!block) return Unreadable();
    if (ReadU16(block) < 2) return BadData();
    TapeEntry* entry;
    OX_TRY(listing->entries.Append(&entry));
    entry->headerAt = kNoBlock;
    entry->dataAt = kNoBlock;
    bool header = false;
    if (block[2] == kHeaderFlag && ReadU16(block) == kHeaderBlockLength) {
      if (pos + kHeaderBlockBytes > size) return BadData();
      if (!(block = tape.At(pos, kHeaderBlockBytes))) return Unreadable();
      if (!TapeSumIsZero(block + 2, kHeaderBlockLength)) return HostCode(kHostBadArchive);
      header = true;
      entry->headerAt = base + static_cast<uint32_t>(pos);
      memcpy(entry->header, block + 3, kZxHeaderBytes);
      // Too long a name fails here, in tape order with the block faults.
      OX_TRY(BuildEntryName(entry->header, listing->naming, 0, &name));
      entry->nameLength = static_cast<uint8_t>(name.length);  // at most 147 characters
      NameKey* key;
      OX_TRY(listing->keys.AppendRun(1, &key));
      *key = NameKey{NameHash(0, name.text, name.length), listing->entries.count() - 1};
      pos += kHeaderBlockBytes;
    } else {
      // The block at pos is this entry's data.
      entry->number = ++listing->headerless;
    }
    // Attach the data block; a header block at the end of the tape fails here.
    if (pos + 4 > size) return BadData();
    if (!(block = tape.At(pos, 3))) return Unreadable();
    uint32_t length = ReadU16(block);
    if (length < 2) return BadData();
    if (!header || block[2] != kHeaderFlag) {
      entry->dataAt = base + static_cast<uint32_t>(pos);
      entry->dataLength = static_cast<uint16_t>(length - 2);
      pos += length + 2;
    }
    if (pos > size) return BadData();
  }
  return Success();
}

Status FinishTapeListing(TapeListing* listing) {
  const TapeListing& names = *listing;
  auto same = [&names](uint32_t a, uint32_t b) { return SameName(names, names.entries[a], names.entries[b]); };
  auto number = [listing](uint32_t item, uint32_t d) {
    // Entries start at index 0 and a first name fits: only duplicates are visited, so
    // distinct names cost no random access into the entries.
    if (d == 0) return;
    TapeEntry& entry = listing->entries[item];
    entry.number = d;
    // A suffix that does not fit fails the listing, but only once every block is sound.
    if (listing->pending.ok()) listing->pending = CheckSuffixRoom(entry.nameLength, d, kTapeNameMessages);
  };
  OX_TRY(CountSortedNames(listing->keys.data(), listing->keys.count(), same, number));
  listing->keys.Free();
  return listing->pending;
}

void ListedTapeName(const TapeListing& listing, const TapeEntry& entry, NameBuffer* out) {
  if (entry.headerAt == kNoBlock) {
    BuildHeaderlessName(entry.number, out);
    return;
  }
  // The listing has checked that the name and its suffix fit.
  (void)BuildEntryName(entry.header, listing.naming, entry.number, out);
}

}  // namespace ox::tape
