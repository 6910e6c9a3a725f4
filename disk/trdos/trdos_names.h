// The names a TR-DOS image's files are listed under: the naming scheme over the header
// each entry's fields make, with the extras of a tape entry (a TR-DOS file keeps none),
// and duplicates numbered in catalog order.
#pragma once
#include <cstdint>

#include "common/base/status.h"
#include "common/naming/naming.h"
#include "disk/trdos/trdos_catalog.h"

namespace ox::disk::trdos {

struct TrdosNames {
  NameBuffer names[kSclMaxEntries];  // by catalog index; empty for deleted entries
};

// The listed name of every live entry. Fails as the naming scheme does on a name too long.
Status ListedTrdosNames(const TrdosCatalog& catalog, const NamingMode& naming, TrdosNames* out);

}  // namespace ox::disk::trdos
