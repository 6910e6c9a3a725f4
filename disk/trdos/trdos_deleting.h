// Deleting files from a TR-DOS image: the TR-DOS side of the disk plugin's DeleteFiles.
#pragma once
#include <cstdint>

#include "common/base/status.h"
#include "common/settings/settings.h"
#include "disk/trdos/trdos_catalog.h"
#include "disk/write/image_file.h"

namespace ox::disk::trdos {

// Deletes the files `deleteList` names (listed names, each ended by a NUL, the list by an
// empty one; "*.*" names every file, as the host names a whole folder's contents) from
// the image bytes in `image`, in memory, once every name was found and the result lists
// as the files before less the chosen ones; the caller writes them. A name given twice
// counts once. On a disk, as TR-DOS erases: from the last chosen record to the first, a
// record that is then the catalog's last is removed and its space given back, any other
// is marked deleted and keeps its sectors; no file moves; the disk information is set
// from the catalog. In an archive the chosen
// headers and their data go. Refused with a shown message: a name not listed (an image
// has no folders), an archive whose checksum is wrong.
Status DeleteTrdosFiles(WritableImage& image, TrdosKind kind, const char* deleteList, const NamingMode& naming);

}  // namespace ox::disk::trdos
