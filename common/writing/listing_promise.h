// The rule every writing operation follows: the image it leaves must list as the call
// promised. Each object a listing shows (a file or a directory) is reduced to a key:
// where it is stored, its stored description and its size. The keys before the change
// are compared with those after it.
#pragma once
#include <cstdint>

#include "common/base/status.h"

namespace ox {

struct ListingKey {
  uint64_t place;  // where the object is stored in the image
  uint32_t isDirectory;
  uint32_t size;
  uint8_t record[32];  // its stored description, zero-padded
};

// What a call promises: the objects it added (every object before is still there,
// unchanged) or removed (every object after was there before, unchanged).
struct ListingChange {
  bool removing;
  uint32_t files;
  uint32_t directories;
};

// Keys of the same object compare equal; for sorting.
int CompareListingKeys(const ListingKey& a, const ListingKey& b);

// Sorts both lists of keys, and fails with a shown message when they do not differ by
// exactly the change.
Status CheckListingPromise(ListingKey* before, uint32_t beforeCount, ListingKey* after, uint32_t afterCount,
                           const ListingChange& change);

}  // namespace ox
