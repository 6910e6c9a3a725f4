// Duplicate indexes counted after the listing instead of one name at a time: each name
// leaves a compact (hash, item) key, the keys are sorted by hash, and each run of equal
// hashes is split by the names themselves. A few sequential passes over small keys cost
// far less than one random probe per name into a table of a million names.
#pragma once
#include <cstdint>

#include "common/base/alloc.h"
#include "common/base/status.h"

namespace ox {

// The hash of a (kind, name) pair; kind is 0 or 1 (a file and a directory of the same
// name do not count against each other).
uint32_t NameHash(uint8_t kind, const char* name, uint32_t length);

struct NameKey {
  uint32_t hash;
  uint32_t item;  // keys are made in listing order: items ascend
};

// Sorts `n` keys by hash, stably, using `spare` (room for n keys) on the way; returns
// whichever of the two holds the sorted keys.
NameKey* SortNameKeys(NameKey* keys, NameKey* spare, uint32_t n);

// Over sorted keys: calls number(item, d) once for each key, with d the number of
// earlier items whose name is equal (same(a, b) tells whether items a and b name the same).
template <class Same, class Number>
void NumberSortedKeys(NameKey* keys, uint32_t n, Same same, Number number) {
  for (uint32_t start = 0; start < n;) {
    uint32_t end = start + 1;
    while (end < n && keys[end].hash == keys[start].hash) ++end;
    // Each round numbers the names equal to the first one left; the rest of the run,
    // still in listing order, moves up for the next round (rounds beyond the first are
    // rare: distinct names of one hash).
    NameKey* run = keys + start;
    for (uint32_t left = end - start; left != 0;) {
      const uint32_t first = run[0].item;
      uint32_t d = 0, kept = 0;
      number(first, d++);
      for (uint32_t i = 1; i < left; ++i) {
        if (same(first, run[i].item)) number(run[i].item, d++);
        else run[kept++] = run[i];
      }
      left = kept;
    }
    start = end;
  }
}

// The whole count over `n` keys made in listing order (they are sorted in place):
// number(item, d) for each item, with d its duplicate index.
template <class Same, class Number>
Status CountSortedNames(NameKey* keys, uint32_t n, Same same, Number number) {
  if (n == 0) return Success();
  HeapBlock<NameKey> spare(static_cast<NameKey*>(Allocate(sizeof(NameKey) * n)));
  if (!spare) return OutOfMemory();
  NumberSortedKeys(SortNameKeys(keys, spare.get(), n), n, same, number);
  return Success();
}

}  // namespace ox
