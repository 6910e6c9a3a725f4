/*
 * Reads the catalog of an image about to change, refusing one whose checksum was found unsound.
 */
#include "disk/trdos/trdos_writable.h"

namespace ox::disk::trdos {

Status ReadWritableCatalog(TrdosKind kind, const uint8_t* bytes, uint64_t size, TrdosCatalog* catalog) {
  OX_TRY(ReadCatalog(kind, bytes, size, catalog));
  if (!catalog->checksumSound)
    return ShownMessage("The archive's checksum is wrong: a damaged archive is not changed");
  return Success();
}

}  // namespace ox::disk::trdos
