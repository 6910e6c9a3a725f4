// Adding PC files to a TR-DOS image (a TRD disk or an SCL archive), or making a new one:
// the TR-DOS side of the disk plugin's PackFiles.
#pragma once
#include <cstdint>

#include "common/base/status.h"
#include "common/settings/settings.h"
#include "disk/trdos/trdos_catalog.h"
#include "disk/write/image_file.h"

namespace ox::disk::trdos {

// Adds the files of `addList` (NUL-terminated names relative to `srcPath`, ended by an
// empty one) to the image held in `image`: its bytes as read, or, when `isNew`, an empty
// image of the kind made here. Changes only the bytes in memory, and only once every
// file was taken and the result lists as the old files followed by the new ones; the
// caller writes them. On a disk the new files go after the last catalog record and after
// the last sector any record holds (the disk information is not trusted for either, and
// is set right); in an archive after the last header and the last data.
// Refused with a shown message: folders and a sub-path, a full catalog, too little room,
// a file of more than 255 sectors, a disk image longer than its geometry or ending inside
// a file's sectors, an archive whose checksum is wrong.
Status AddTrdosFiles(WritableImage& image, TrdosKind kind, bool isNew, const char* subPath, const char* srcPath,
                     const char* addList, const NamingMode& naming);

}  // namespace ox::disk::trdos
