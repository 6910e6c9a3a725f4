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

constexpr uint32_t kReservedEntriesBound = 4000000;

// The 17-byte header of an entry that has one, in whichever part holds it.
const uint8_t* EntryHeader(const TapeListing& listing, const TapeEntry& entry) {
  const TapePart& part =
      listing.partCount > 1 && entry.headerAt >= listing.parts[1].base ? listing.parts[1] : listing.parts[0];
  return part.bytes + (entry.headerAt - part.base) + 3;
}

// The name of an entry with a header, without its suffix.
void BareName(const TapeListing& listing, const TapeEntry& entry, NameBuffer* out) {
  // The listing has built it once: it fits.
  (void)BuildEntryName(EntryHeader(listing, entry), listing.naming, 0, out);
}

// Whether two entries with headers have the same name. Equal headers name alike; other
// headers may still (bytes that are dropped or escaped), so their names are compared.
bool SameName(const TapeListing& listing, const TapeEntry& a, const TapeEntry& b) {
  if (a.nameLength != b.nameLength) return false;
  const uint8_t* x = EntryHeader(listing, a);
  const uint8_t* y = EntryHeader(listing, b);
  if (memcmp(x, y, kZxHeaderBytes) == 0) return true;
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

Status ScanTapeBlocks(const uint8_t* bytes, uint32_t size, uint32_t base, TapeListing* listing) {
  if (listing->partCount == 2) return HostCode(kHostBadData);  // never asked for: a listing has two parts at most
  listing->parts[listing->partCount++] = TapePart{bytes, base};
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
      OX_TRY(BuildEntryName(bytes + pos + 3, listing->naming, 0, &name));
      entry->nameLength = name.length;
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
  (void)BuildEntryName(EntryHeader(listing, entry), listing.naming, entry.number, out);
}

uint32_t TapeDataLength(const uint8_t* tape, const TapeEntry& entry) {
  return entry.dataAt == kNoBlock ? 0 : ReadU16(tape + entry.dataAt) - 2u;
}

}  // namespace ox::tape
