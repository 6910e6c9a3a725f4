#include "disk/trdos/trdos_deleting.h"

#include <cstring>

#include "common/base/alloc.h"
#include "disk/trdos/trdos_promise.h"
#include "disk/trdos/trdos_stamps.h"
#include "disk/trdos/trdos_writable.h"

namespace ox::disk::trdos {

namespace {

// Marks the entries the list names (by catalog index); returns how many.
Status Choose(const TrdosCatalog& catalog, const TrdosListing& listing, const char* deleteList, bool* chosen,
              uint32_t* count) {
  for (const char* name = deleteList; name && *name; name += strlen(name) + 1) {
    const bool everything = strcmp(name, "*.*") == 0;
    bool found = false;
    for (uint32_t i = 0; i < listing.count; ++i) {
      const TrdosListed& listed = listing.entries[i];
      if (!everything && strcmp(listed.name, name) != 0) continue;
      found = true;
      chosen[listed.entry - catalog.entries] = true;
    }
    if (!found && !everything) return ShownMessage("File or directory not found");
  }
  *count = 0;
  for (uint32_t i = 0; i < catalog.count; ++i) *count += chosen[i] ? 1 : 0;
  return Success();
}

void EraseOnDisk(uint8_t* bytes, const TrdosCatalog& catalog, const bool* chosen) {
  uint32_t count = catalog.count;
  uint32_t firstFree = 0;
  bool removed = false;
  for (uint32_t i = catalog.count; i-- > 0;) {
    if (!chosen[i]) continue;
    // Only the record that is last at this moment goes; a deleted one before it stays
    // last, as TR-DOS leaves it.
    if (i + 1 == count) {
      bytes[i * record::kDiskBytes] = kEndOfCatalog;
      count = i;
      firstFree = catalog.entries[i].firstSector;
      removed = true;
    } else {
      bytes[i * record::kDiskBytes] = kDeletedMark;
    }
  }
  uint32_t deleted = 0, used = kSectorsPerTrack;
  for (uint32_t i = 0; i < count; ++i) {
    const CatalogEntry& e = catalog.entries[i];
    deleted += bytes[i * record::kDiskBytes] == kDeletedMark ? 1 : 0;
    if (e.firstSector + e.sectors > used) used = e.firstSector + e.sectors;
  }
  bytes[info::kFileCount] = static_cast<uint8_t>(count);
  bytes[info::kDeletedCount] = static_cast<uint8_t>(deleted);
  // The space of removed records goes back, but never below a sector a record left
  // holds: the disk information (stale, or of a disk written out of order) must not lead
  // the next file over another.
  SetFirstFree(bytes, removed && firstFree > used ? firstFree : used, catalog.geometry);
}

void EraseFromArchive(WritableImage& image, const TrdosCatalog& catalog, const bool* chosen) {
  uint8_t* bytes = image.bytes();
  uint32_t kept = 0;
  for (uint32_t i = 0; i < catalog.count; ++i) {
    if (chosen[i]) continue;
    memmove(bytes + kSclHeaders + kept * record::kArchiveBytes, catalog.entries[i].record, record::kArchiveBytes);
    ++kept;
  }
  uint64_t at = kSclHeaders + static_cast<uint64_t>(kept) * record::kArchiveBytes;
  for (uint32_t i = 0; i < catalog.count; ++i) {
    const CatalogEntry& e = catalog.entries[i];
    const uint64_t length = static_cast<uint64_t>(e.sectors) * kSectorBytes;
    if (chosen[i]) continue;
    memmove(bytes + at, bytes + e.dataAt, static_cast<size_t>(length));
    at += length;
  }
  bytes[kSclCount] = static_cast<uint8_t>(kept);
  const uint64_t size = at + kSclChecksumBytes;
  StoreSclChecksum(bytes, size);
  (void)image.Resize(static_cast<uint32_t>(size));  // smaller, so it cannot fail
}

}  // namespace

Status DeleteTrdosFiles(WritableImage& image, TrdosKind kind, const char* deleteList, const NamingMode& naming) {
  HeapBlock<TrdosCatalog> catalog(static_cast<TrdosCatalog*>(Allocate(sizeof(TrdosCatalog))));
  OwnedListing listing;
  if (!catalog || !listing.Make()) return OutOfMemory();
  OX_TRY(ReadWritableCatalog(kind, image.bytes(), image.size(), catalog.get()));
  OX_TRY(ListTrdos(*catalog, naming, listing.get()));
  TrdosKeys before;
  OX_TRY(before.Collect(kind, *catalog, *listing.get(), image.bytes(), image.size()));
  bool chosen[kSclMaxEntries] = {};
  uint32_t count;
  OX_TRY(Choose(*catalog, *listing.get(), deleteList, chosen, &count));
  if (kind == TrdosKind::kTrd) EraseOnDisk(image.bytes(), *catalog, chosen);
  else EraseFromArchive(image, *catalog, chosen);
  return CheckTrdosWrite(before, kind, image.bytes(), image.size(), naming, ListingChange{true, count, 0});
}

}  // namespace ox::disk::trdos
