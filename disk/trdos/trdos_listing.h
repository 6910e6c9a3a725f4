// The files of a TR-DOS image as the host lists them: the live records in catalog order
// (deleted ones left out), each named by the naming scheme from the header its record
// makes, equal names numbered, with what it extracts to. TR-DOS has no folders: every
// entry is at the root.
#pragma once
#include <cstdint>

#include "common/base/status.h"
#include "common/listing/text_arena.h"
#include "common/naming/naming.h"
#include "common/settings/settings.h"
#include "disk/trdos/trdos_catalog.h"
#include "disk/trdos/trdos_entry.h"

namespace ox::disk::trdos {

struct TrdosListed {
  const CatalogEntry* entry;
  const char* name;  // its duplicate suffix included; kept in the listing's arena
  uint32_t nameLength;
  EntryExtent extent;
};

struct TrdosListing {
  uint32_t count = 0;
  TrdosListed entries[kSclMaxEntries];
  TextArena names;
};

// Lists the catalog's live records under `naming`. Fails, as every listing does, with a
// shown message when a name is too long.
Status ListTrdos(const TrdosCatalog& catalog, const NamingMode& naming, TrdosListing* listing);

// The name a record is listed under without its suffix.
Status BareTrdosName(const TrdosCatalog& catalog, const CatalogEntry& entry, const NamingMode& naming, NameBuffer* out);

}  // namespace ox::disk::trdos
