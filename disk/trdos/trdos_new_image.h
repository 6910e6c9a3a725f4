// Empty TR-DOS images, made where a file named as one is missing or empty: no dialog
// asks for a format, since each name has one.
#pragma once
#include <cstdint>

#include "disk/trdos/trdos_catalog.h"

namespace ox::disk::trdos {

// Whether the path's name ends in ".trd" or ".scl" (any case), and which.
bool NamesTrdosImage(const char* path, TrdosKind* kind);

// The size of the empty image of a kind: a whole 80-track two-sided disk, or an
// archive of no files.
uint32_t EmptyImageBytes(TrdosKind kind);
// Writes the empty image into `bytes` (EmptyImageBytes of them).
void BuildEmptyImage(TrdosKind kind, uint8_t* bytes);

}  // namespace ox::disk::trdos
