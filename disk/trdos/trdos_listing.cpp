/*
 * Builds the listing of a TR-DOS catalog. BareTrdosName names a record from the header it makes.
 * ListTrdos gives each live record a slot holding its record pointer, its name kept in the
 * listing's arena and its extent. Hashed keys then go to CountSortedNames, whose callback records
 * a nonzero number for each entry that needs one. Only those entries get a second arena copy with
 * the duplicate suffix added.
 */
#include "disk/trdos/trdos_listing.h"

#include <cstring>

#include "common/listing/sorted_name_count.h"

namespace ox::disk::trdos {

Status BareTrdosName(const TrdosCatalog& catalog, const CatalogEntry& entry, const NamingMode& naming,
                     NameBuffer* out) {
  return BuildFileName(HeaderOf(catalog, entry), kTapeHeaderExtras, naming, 0, kDiskNameMessages, out);
}

Status ListTrdos(const TrdosCatalog& catalog, const NamingMode& naming, TrdosListing* listing) {
  // Resetting the count lets a reused listing start empty.
  listing->count = 0;
  NameKey keys[kSclMaxEntries];
  NameBuffer name;
  for (uint32_t i = 0; i < catalog.count; ++i) {
    const CatalogEntry& entry = catalog.entries[i];
    // A skipped record takes no slot, so a listing index can differ from its catalog index;
    // `entry` keeps the link.
    if (entry.deleted) continue;
    OX_TRY(BareTrdosName(catalog, entry, naming, &name));
    TrdosListed& listed = listing->entries[listing->count];
    listed.entry = &entry;
    listed.name = listing->names.Keep(name.text, name.length);
    if (!listed.name) return OutOfMemory();
    listed.nameLength = name.length;
    listed.extent = ExtentOf(catalog, entry);
    // Each key pairs the bare name's hash with the listing index, which is what the `same` and
    // `number` callbacks index by.
    keys[listing->count] = NameKey{NameHash(0, name.text, name.length), listing->count};
    ++listing->count;
  }
  TrdosListed* entries = listing->entries;
  // Equal hashes need not mean equal names, so `same` compares lengths first and then bytes.
  auto same = [entries](uint32_t a, uint32_t b) {
    return entries[a].nameLength == entries[b].nameLength &&
           memcmp(entries[a].name, entries[b].name, entries[a].nameLength) == 0;
  };
  // Zeroed, so entries the callback never numbers keep their bare names.
  uint32_t duplicate[kSclMaxEntries] = {};
  auto number = [&duplicate](uint32_t item, uint32_t d) { duplicate[item] = d; };
  OX_TRY(CountSortedNames(keys, listing->count, same, number));
  // Only duplicates get a name of their own, with the suffix.
  for (uint32_t i = 0; i < listing->count; ++i) {
    if (duplicate[i] == 0) continue;
    TrdosListed& listed = entries[i];
    name.Clear();
    name.Append(listed.name, listed.nameLength);
    OX_TRY(AppendDuplicateSuffix(&name, duplicate[i], kDiskNameMessages));
    // The bare copy stays in the arena; only the pointer moves to the suffixed one.
    listed.name = listing->names.Keep(name.text, name.length);
    listed.nameLength = name.length;
    if (!listed.name) return OutOfMemory();
  }
  return Success();
}

}  // namespace ox::disk::trdos
