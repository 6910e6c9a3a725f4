#include "tape/read/tape_listing.h"

#include <cstring>

#include "common/alloc.h"
#include "common/bytes.h"
#include "common/name_counter.h"
#include "tape/read/entry_name.h"
#include "tape/format/tape_format.h"

namespace ox::tape {

namespace {

Status BadData() { return HostCode(kHostBadData); }

constexpr uint32_t kReservedEntriesBound = 4000000;
constexpr uint32_t kReservedNameBytes = 40;  // a length byte and a name of usual length

// Whether two kept names (length byte first) are equal, eight bytes at a time.
bool SameKept(const char* x, const char* y) {
  if (x == y) return true;
  if (x[0] != y[0]) return false;
  const uint32_t n = static_cast<uint8_t>(x[0]) + 1u;
  uint32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t a, b;
    memcpy(&a, x + i, 8);
    memcpy(&b, y + i, 8);
    if (a != b) return false;
  }
  for (; i < n; ++i)
    if (x[i] != y[i]) return false;
  return true;
}

// The name kept at `at`: its length byte, then its characters.
const char* KeptName(const TapeListing& listing, uint32_t at, uint32_t* length) {
  const char* kept = &listing.names[at];
  *length = static_cast<uint8_t>(kept[0]);
  return kept + 1;
}

// Keeps the bare name of the entry just appended and leaves its key for the count.
Status KeepName(const NameBuffer& name, TapeListing* listing) {
  uint32_t at = listing->names.count();
  // A name like the one kept last is shared, not kept again: a run of equal names
  // costs no memory per entry.
  if (listing->keptLast < at && static_cast<uint8_t>(listing->names[listing->keptLast]) == name.length &&
      memcmp(&listing->names[listing->keptLast + 1], name.text, name.length) == 0) {
    at = listing->keptLast;
  } else {
    char* room;
    // Built names are at most kMaxNameLength characters: the length fits its byte.
    OX_TRY(listing->names.AppendRun(name.length + 1, &room));
    room[0] = static_cast<char>(name.length);
    memcpy(room + 1, name.text, name.length);
    listing->keptLast = at;
  }
  const uint32_t entry = listing->entries.count() - 1;
  listing->entries[entry].nameAt = at;
  NameKey* key;
  OX_TRY(listing->keys.AppendRun(1, &key));
  *key = NameKey{NameCounter::Hash(0, name.text, name.length), entry};
  return Success();
}

}  // namespace

Status StartTapeListing(TapeListing* listing, uint32_t fileTime, uint32_t tapeBytes) {
  listing->fileTime = fileTime;
  // Room for a tape of headers with the shortest data blocks, so that a large tape's
  // listing grows without copies; past a bound the arrays grow as they fill instead.
  const uint32_t expected = tapeBytes / (kHeaderBlockBytes + 6) + 1;
  if (expected > kReservedEntriesBound) return Success();
  OX_TRY(listing->entries.Reserve(expected));
  OX_TRY(listing->keys.Reserve(expected));
  return listing->names.Reserve(expected * kReservedNameBytes);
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
      OX_TRY(KeepName(name, listing));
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
  const uint32_t n = listing->keys.count();
  NameKey* spare = n ? static_cast<NameKey*>(Allocate(sizeof(NameKey) * n)) : nullptr;
  if (n && !spare) return OutOfMemory();
  NameKey* sorted = SortNameKeys(listing->keys.data(), spare, n);
  const TapeListing& names = *listing;
  auto same = [&names](uint32_t a, uint32_t b) {
    return SameKept(&names.names[names.entries[a].nameAt], &names.names[names.entries[b].nameAt]);
  };
  auto number = [listing](uint32_t item, uint32_t d) {
    TapeEntry& entry = listing->entries[item];
    entry.number = d;
    // A suffix that does not fit fails the listing, but only once every block is sound.
    if (d > 0 && listing->pending.ok()) {
      NameBuffer name;
      uint32_t length;
      const char* bare = KeptName(*listing, entry.nameAt, &length);
      name.Append(bare, length);
      Status suffix = AppendDuplicateSuffix(&name, d, kTapeNameMessages);
      if (suffix.failed()) listing->pending = suffix;
    }
  };
  NumberSortedKeys(sorted, n, same, number);
  Release(spare);
  listing->keys.Free();
  return listing->pending;
}

void ListedTapeName(const TapeListing& listing, const TapeEntry& entry, NameBuffer* out) {
  if (entry.headerAt == kNoBlock) {
    BuildHeaderlessName(entry.number, out);
    return;
  }
  uint32_t n;
  const char* bare = KeptName(listing, entry.nameAt, &n);
  memcpy(out->text, bare, n);
  out->text[n] = 0;
  out->length = n;
  // The listing has checked that the suffix fits.
  (void)AppendDuplicateSuffix(out, entry.number, kTapeNameMessages);
}

uint32_t TapeDataLength(const uint8_t* tape, const TapeEntry& entry) {
  return entry.dataAt == kNoBlock ? 0 : ReadU16(tape + entry.dataAt) - 2u;
}

}  // namespace ox::tape
