#include "disk/trdos/trdos_names.h"

#include <cstring>

#include "disk/trdos/trdos_entry.h"

namespace ox::disk::trdos {

Status ListedTrdosNames(const TrdosCatalog& catalog, const NamingMode& naming, TrdosNames* out) {
  // A catalog holds at most 255 names, so earlier equal names are simply counted; each
  // name is compared without the suffix it got.
  uint32_t plain[kSclMaxEntries];
  for (uint32_t i = 0; i < catalog.count; ++i) {
    NameBuffer& name = out->names[i];
    name.Clear();
    if (catalog.entries[i].deleted) continue;
    OX_TRY(BuildFileName(HeaderOf(catalog, catalog.entries[i]), kTapeHeaderExtras, naming, 0, kDiskNameMessages,
                         &name));
    plain[i] = name.length;
    uint32_t duplicate = 0;
    for (uint32_t j = 0; j < i; ++j)
      if (!catalog.entries[j].deleted && plain[j] == name.length &&
          memcmp(out->names[j].text, name.text, name.length) == 0)
        ++duplicate;
    OX_TRY(AppendDuplicateSuffix(&name, duplicate, kDiskNameMessages));
  }
  return Success();
}

}  // namespace ox::disk::trdos
