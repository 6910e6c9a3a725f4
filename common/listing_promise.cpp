/*
 * Checks that a change to an image will list as promised. The keys of both listings are copied and
 * sorted, and one merged walk confirms that every key of the smaller side appears in the other at
 * least as often. The keys left over must equal the promised numbers of files and directories.
 * Removing means the keys after the change must lie within those before it; adding means the
 * reverse.
 */
#include "common/listing_promise.h"

#include <algorithm>
#include <cstring>

#include "common/alloc.h"

namespace ox {

namespace {

// The keys of a list in order, in a block of their own.
const ListingKey** Sorted(const PointerList& keys) {
  auto** sorted = static_cast<const ListingKey**>(Allocate(sizeof(ListingKey*) * (keys.count() + 1)));
  if (!sorted) return nullptr;
  for (uint32_t i = 0; i < keys.count(); ++i) sorted[i] = keys.ptr<const ListingKey>(i);
  std::sort(sorted, sorted + keys.count(),
            [](const ListingKey* a, const ListingKey* b) { return CompareListingKeys(*a, *b) < 0; });
  return sorted;
}

// Whether every key of `part` is in `whole` as often; counts the keys of `whole` left over.
bool Includes(const ListingKey** whole, uint32_t wholeCount, const ListingKey** part, uint32_t partCount,
              uint32_t* extraFiles, uint32_t* extraDirectories) {
  uint32_t w = 0;
  *extraFiles = *extraDirectories = 0;
  auto extra = [&](const ListingKey* k) { ++*(k->isDirectory ? extraDirectories : extraFiles); };
  for (uint32_t p = 0; p < partCount; ++p) {
    while (w < wholeCount && CompareListingKeys(*whole[w], *part[p]) < 0) extra(whole[w++]);
    // A part key missing from whole, or found in part more often than in whole, ends the walk with
    // failure.
    if (w == wholeCount || CompareListingKeys(*whole[w], *part[p]) != 0) return false;
    ++w;
  }
  while (w < wholeCount) extra(whole[w++]);
  return true;
}

}  // namespace

int CompareListingKeys(const ListingKey& a, const ListingKey& b) {
  if (a.place != b.place) return a.place < b.place ? -1 : 1;
  if (a.isDirectory != b.isDirectory) return a.isDirectory < b.isDirectory ? -1 : 1;
  if (a.size != b.size) return a.size < b.size ? -1 : 1;
  // Record bytes break the last tie, so two keys compare equal only when every field compared here
  // matches.
  return memcmp(a.record, b.record, sizeof a.record);
}

Status CheckListingPromise(const PointerList& before, const PointerList& after, const ListingChange& change) {
  HeapBlock<const ListingKey*> sortedBefore(Sorted(before));
  HeapBlock<const ListingKey*> sortedAfter(Sorted(after));
  if (!sortedBefore || !sortedAfter) return OutOfMemory();
  uint32_t files = 0, directories = 0;
  bool kept = change.removing
                  ? Includes(sortedBefore.get(), before.count(), sortedAfter.get(), after.count(), &files, &directories)
                  : Includes(sortedAfter.get(), after.count(), sortedBefore.get(), before.count(), &files, &directories);
  // Example: removing two files and one directory passes only when the keys before are exactly the
  // keys after plus two file keys and one directory key.
  if (kept && files == change.files && directories == change.directories) return Success();
  return ShownMessage("The changed image would not list as intended");
}

}  // namespace ox
