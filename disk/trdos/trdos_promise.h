// The listing check of the TR-DOS writes (the rule of common/writing/listing_promise.h):
// each listed file is reduced to a key of its catalog record, what it lists and
// whether it reads, and a digest of its sectors; the keys of the image about to be
// written are compared with those before the change.
#pragma once
#include <cstdint>

#include "common/base/alloc.h"
#include "common/base/status.h"
#include "common/settings/settings.h"
#include "common/writing/listing_promise.h"
#include "disk/trdos/trdos_catalog.h"
#include "disk/trdos/trdos_listing.h"

namespace ox::disk::trdos {

class TrdosKeys {
 public:
  // The keys of an image's listed files. On a disk a file keeps its catalog position,
  // which is part of its key; in an archive files move up when others go.
  Status List(TrdosKind kind, const uint8_t* bytes, uint64_t size, const NamingMode& naming);
  // The same from a catalog of those bytes and its listing, where the caller has them.
  Status Collect(TrdosKind kind, const TrdosCatalog& catalog, const TrdosListing& listing, const uint8_t* bytes,
                 uint64_t size);
  ListingKey* keys() const { return keys_.get(); }
  uint32_t count() const { return count_; }

 private:
  HeapBlock<ListingKey> keys_;
  uint32_t count_ = 0;
};

// Lists the new image as the reading side does (names included) and checks its files
// against `before` with CheckListingPromise.
Status CheckTrdosWrite(TrdosKeys& before, TrdosKind kind, const uint8_t* bytes, uint64_t size,
                       const NamingMode& naming, const ListingChange& change);

}  // namespace ox::disk::trdos
