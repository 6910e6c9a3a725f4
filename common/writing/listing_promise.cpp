/*
 * Checks that a writing call changed an image's listing exactly as it promised. Both key arrays
 * are sorted in place with CompareListingKeys, so the caller's arrays come back reordered. One
 * merge walk then tests that the smaller list is contained in the larger and counts the larger
 * list's leftover files and directories, which must equal the promised counts.
 */
#include "common/writing/listing_promise.h"

#include <algorithm>
#include <cstring>

namespace ox {

namespace {

void Sort(ListingKey* keys, uint32_t count) {
  std::sort(keys, keys + count, [](const ListingKey& a, const ListingKey& b) { return CompareListingKeys(a, b) < 0; });
}

// Whether every key of `part` is in `whole` as often; counts the keys of `whole` left over.
bool Includes(const ListingKey* whole, uint32_t wholeCount, const ListingKey* part, uint32_t partCount,
              uint32_t* extraFiles, uint32_t* extraDirectories) {
  uint32_t w = 0;
  *extraFiles = *extraDirectories = 0;
  // A leftover key counts as a directory when isDirectory is nonzero, and as a file otherwise.
  auto extra = [&](const ListingKey& k) { ++*(k.isDirectory ? extraDirectories : extraFiles); };
  for (uint32_t p = 0; p < partCount; ++p) {
    while (w < wholeCount && CompareListingKeys(whole[w], part[p]) < 0) extra(whole[w++]);
    // Each key of `part` uses up one equal key of `whole`, so a key listed twice in `part` must
    // appear twice in `whole`; a changed or new object fails here.
    if (w == wholeCount || CompareListingKeys(whole[w], part[p]) != 0) return false;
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
  // Comparing the record bytes makes two keys equal only when every field matches, zero padding
  // included.
  return memcmp(a.record, b.record, sizeof a.record);
}

Status CheckListingPromise(ListingKey* before, uint32_t beforeCount, ListingKey* after, uint32_t afterCount,
                           const ListingChange& change) {
  Sort(before, beforeCount);
  Sort(after, afterCount);
  uint32_t files = 0, directories = 0;
  // Example: removing one file turns 3 keys before into 2 after; Includes(before, after) finds
  // both and counts 1 leftover file, which must equal change.files.
  bool kept = change.removing
                  ? Includes(before, beforeCount, after, afterCount, &files, &directories)
                  : Includes(after, afterCount, before, beforeCount, &files, &directories);
  if (kept && files == change.files && directories == change.directories) return Success();
  return ShownMessage("The changed image would not list as intended");
}

}  // namespace ox
