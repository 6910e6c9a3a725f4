/*
 * Reduces each listed file of an image to a ListingKey. Each key holds the file's catalog
 * position, its extracted size, its record bytes, a broken flag and a 64-bit digest of the sectors
 * the image holds. List reads the catalog and the listing itself; Collect works from ones the
 * caller already has. CheckTrdosWrite lists the new image the same way and passes both key arrays
 * to CheckListingPromise.
 */
#include "disk/trdos/trdos_promise.h"

#include <cstring>

#include "common/base/bytes.h"
#include "disk/trdos/trdos_entry.h"
#include "disk/trdos/trdos_listing.h"
#include "disk/trdos/trdos_writable.h"

namespace ox::disk::trdos {

namespace {

constexpr uint32_t kBrokenAt = 16;  // key record bytes after the 16 of the catalog record
constexpr uint32_t kDigestAt = 20;

// FNV-1a over the bytes of the entry's sectors the image holds.
uint64_t Digest(const uint8_t* bytes, uint64_t count) {
  // These are the standard 64-bit FNV offset basis and prime.
  uint64_t h = 0xCBF29CE484222325ULL;
  for (uint64_t i = 0; i < count; ++i) h = (h ^ bytes[i]) * 0x100000001B3ULL;
  return h;
}

}  // namespace

Status TrdosKeys::List(TrdosKind kind, const uint8_t* bytes, uint64_t size, const NamingMode& naming) {
  // Both the catalog and the listing are owned here and freed when List returns, after Collect has
  // copied what it needs.
  HeapBlock<TrdosCatalog> catalog(static_cast<TrdosCatalog*>(Allocate(sizeof(TrdosCatalog))));
  OwnedListing listing;
  if (!catalog || !listing.Make()) return OutOfMemory();
  OX_TRY(ReadCatalog(kind, bytes, size, catalog.get()));
  OX_TRY(ListTrdos(*catalog, naming, listing.get()));
  return Collect(kind, *catalog, *listing.get(), bytes, size);
}

Status TrdosKeys::Collect(TrdosKind kind, const TrdosCatalog& catalog, const TrdosListing& listing,
                          const uint8_t* bytes, uint64_t size) {
  // Zeroed, so the record bytes past `recordBytes` and the digest area are equal in any two keys
  // unless written.
  keys_.reset(static_cast<ListingKey*>(AllocateZeroed(sizeof(ListingKey) * (listing.count + 1))));
  if (!keys_) return OutOfMemory();
  count_ = listing.count;
  const uint32_t recordBytes = kind == TrdosKind::kTrd ? record::kDiskBytes : record::kArchiveBytes;
  for (uint32_t i = 0; i < listing.count; ++i) {
    const TrdosListed& listed = listing.entries[i];
    const CatalogEntry& e = *listed.entry;
    ListingKey& key = keys_.get()[i];
    // On a disk the position is the catalog index, taken from the pointer difference; archives use
    // 0, so position never enters their comparison.
    key.place = kind == TrdosKind::kTrd ? static_cast<uint64_t>(&e - catalog.entries) : 0;
    key.size = listed.extent.bytes;
    memcpy(key.record, e.record, recordBytes);
    key.record[kBrokenAt] = listed.extent.broken ? 1 : 0;
    const uint64_t end = e.dataAt + static_cast<uint64_t>(e.sectors) * kSectorBytes;
    // For example, dataAt 4096 and 2 sectors give end 4608; with size 4352 only 256 bytes are
    // held, and a start at or past the size holds none.
    const uint64_t held = e.dataAt >= size ? 0 : (end < size ? end : size) - e.dataAt;
    // With nothing held, the pointer stays at `bytes` and the digest is the offset basis.
    const uint64_t digest = Digest(bytes + (held ? e.dataAt : 0), held);
    WriteU32(key.record + kDigestAt, static_cast<uint32_t>(digest));
    WriteU32(key.record + kDigestAt + 4, static_cast<uint32_t>(digest >> 32));
  }
  return Success();
}

Status CheckTrdosWrite(TrdosKeys& before, TrdosKind kind, const uint8_t* bytes, uint64_t size,
                       const NamingMode& naming, const ListingChange& change) {
  TrdosKeys after;
  OX_TRY(after.List(kind, bytes, size, naming));
  return CheckListingPromise(before.keys(), before.count(), after.keys(), after.count(), change);
}

}  // namespace ox::disk::trdos
