#include "tape/read/tape_listing.h"

#include <cstring>

#include "common/base/alloc.h"
#include "tape/read/entry_name.h"

namespace ox::tape {

namespace {

Status BadData() { return HostCode(kHostBadData); }
// A tape that cannot be read is as one that cannot be opened.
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

void AttachData(const TapeBlock& block, uint32_t base, TapeEntry* entry) {
  entry->dataAt = base + block.dataAt;
  entry->dataLength = block.dataBytes - 2;
  entry->standardSum = block.standardSum;
}

// A check tests a data block as the standard loader would, where its check holds; the
// first failure waits until the whole tape has listed, as a test after the listing would.
Status TestDataBlock(TapeWindow& tape, const TapeBlock& block, TapeListing* listing) {
  if (!listing->checking || !block.standardSum || listing->damaged.failed()) return Success();
  const uint8_t* bytes;
  OX_TRY(tape.Fetch(block.dataAt, block.dataBytes, &bytes));
  if (!TapeSumIsZero(bytes, block.dataBytes)) listing->damaged = HostCode(kHostBadArchive);
  return Success();
}

// The entry a block makes, zeroed: a new one, or in a check the last one again when
// nothing needs it.
Status NewEntry(TapeListing* listing, TapeEntry** entry) {
  if (listing->checking && listing->lastIsScratch) {
    *entry = &listing->entries[listing->entries.count() - 1];
    **entry = TapeEntry{};
  } else {
    OX_TRY(listing->entries.Append(entry));
  }
  listing->lastIsScratch = listing->checking;
  return Success();
}

}  // namespace

Status StartTapeListing(TapeListing* listing, const TapeFormat& format, const NamingMode& naming, uint32_t fileTime,
                        uint32_t tapeBytes) {
  listing->format = &format;
  listing->fileTime = fileTime;
  listing->naming = naming;
  // Room for a tape of headers with the shortest data blocks, so that a large tape's
  // listing grows without copies; past a bound the arrays grow as they fill instead.
  const uint32_t expected = tapeBytes / (kHeaderBlockLength + 4 + 2 * format.framingBytes) + 1;
  if (listing->checking || expected > kReservedEntriesBound) return Success();
  OX_TRY(listing->entries.Reserve(expected));
  return listing->keys.Reserve(expected);
}

Status ScanTapeBlocks(TapeWindow& tape, uint64_t pos, uint32_t base, TapeListing* listing) {
  const TapeFormat& format = *listing->format;
  NameBuffer name;
  TapeBlock block;
  while (pos < tape.size()) {
    OX_TRY(format.readBlock(tape, pos, &block));
    pos = block.end;
    if (block.role == BlockRole::kParting) listing->awaitingData = false;
    if (block.role != BlockRole::kData) continue;
    const bool headerShape = block.dataBytes == kHeaderBlockLength;
    const uint8_t* data = tape.At(block.dataAt, headerShape ? kHeaderBlockLength : 1);
    if (!data) return Unreadable();
    const bool headerFlag = data[0] == kHeaderFlag;
    bool header = false;
    if (headerShape && headerFlag) {
      // A custom loader's block only looks like a header unless its checksum holds;
      // a standard header with a bad checksum is a damaged tape.
      header = TapeSumIsZero(data, kHeaderBlockLength);
      if (!header && block.standardSum) return HostCode(kHostBadArchive);
    }
    if (!header) {
      OX_TRY(TestDataBlock(tape, block, listing));
    }
    if (listing->awaitingData) {
      listing->awaitingData = false;
      if (!headerFlag) {
        AttachData(block, base, &listing->entries[listing->entries.count() - 1]);
        continue;
      }
    }
    TapeEntry* entry;
    OX_TRY(NewEntry(listing, &entry));
    entry->headerAt = kNoBlock;
    entry->dataAt = kNoBlock;
    if (!header) {
      entry->number = ++listing->headerless;
      AttachData(block, base, entry);
      continue;
    }
    entry->headerAt = base + block.dataAt;
    memcpy(entry->header, data + 1, kZxHeaderBytes);
    // Too long a name fails here, in tape order with the block faults.
    OX_TRY(BuildEntryName(entry->header, listing->naming, 0, &name));
    entry->nameLength = static_cast<uint8_t>(name.length);  // at most 147 characters
    listing->awaitingData = true;
    // Equal names have equal lengths: names with room for a suffix need no count unless
    // the listing shows the numbers.
    if (listing->checking && CheckSuffixRoom(entry->nameLength, 1, kTapeNameMessages).ok()) continue;
    listing->lastIsScratch = false;
    NameKey* key;
    OX_TRY(listing->keys.AppendRun(1, &key));
    *key = NameKey{NameHash(0, name.text, name.length), listing->entries.count() - 1};
  }
  return Success();
}

Status FinishTapeListing(TapeListing* listing) {
  if (listing->awaitingData && !listing->format->headerMayStandAlone) return BadData();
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
  OX_TRY(listing->pending);
  return listing->damaged;
}

Status FinishAppendedListing(TapeListing* listing, uint32_t firstEntry) {
  if (listing->awaitingData && !listing->format->headerMayStandAlone) return BadData();
  listing->keys.Free();
  // Only a name too long for any suffix can fail, and only when an earlier entry has it.
  for (uint32_t i = firstEntry; i < listing->entries.count(); ++i) {
    const TapeEntry& entry = listing->entries[i];
    if (entry.headerAt == kNoBlock || CheckSuffixRoom(entry.nameLength, 1, kTapeNameMessages).ok()) continue;
    for (uint32_t j = 0; j < i; ++j) {
      const TapeEntry& earlier = listing->entries[j];
      if (earlier.headerAt != kNoBlock && SameName(*listing, earlier, entry))
        return CheckSuffixRoom(entry.nameLength, 1, kTapeNameMessages);
    }
  }
  return Success();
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
