// The catalog of an image a write is about to change; a damaged archive is never changed.
#pragma once
#include <cstdint>

#include "common/base/status.h"
#include "disk/trdos/trdos_catalog.h"

namespace ox::disk::trdos {

// ReadCatalog, and a shown refusal of an archive whose checksum is wrong.
Status ReadWritableCatalog(TrdosKind kind, const uint8_t* bytes, uint64_t size, TrdosCatalog* catalog);

}  // namespace ox::disk::trdos
