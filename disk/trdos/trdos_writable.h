// What the writes read of an image they are about to change: its catalog (a damaged
// archive is never changed) and its listing.
#pragma once
#include <cstdint>

#include "common/base/alloc.h"
#include "common/base/status.h"
#include "disk/trdos/trdos_catalog.h"
#include "disk/trdos/trdos_listing.h"

namespace ox::disk::trdos {

// ReadCatalog, and a shown refusal of an archive whose checksum is wrong.
Status ReadWritableCatalog(TrdosKind kind, const uint8_t* bytes, uint64_t size, TrdosCatalog* catalog);

// A listing on the heap (it is large), made by Make and gone with its owner.
class OwnedListing {
 public:
  OwnedListing() = default;
  OwnedListing(const OwnedListing&) = delete;
  OwnedListing& operator=(const OwnedListing&) = delete;
  ~OwnedListing() { Delete(listing_); }
  // False when out of memory.
  bool Make() {
    listing_ = New<TrdosListing>();
    return listing_ != nullptr;
  }
  TrdosListing* get() const { return listing_; }
  TrdosListing* operator->() const { return listing_; }

 private:
  TrdosListing* listing_ = nullptr;
};

}  // namespace ox::disk::trdos
