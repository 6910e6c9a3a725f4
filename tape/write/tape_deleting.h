// Deleting entries from a tape image of either format: every name and every entry is
// checked, and so is what the tape will list, before the new tape, without the deleted
// entries' blocks, is written beside the image and put in its place.
#pragma once
#include "common/naming/naming.h"
#include "common/base/status.h"

namespace ox::tape {

// The host's DeleteFiles: deleteList holds names listed under `naming`, in any order,
// each ended by a NUL, the list by an empty name. It is taken as a set (a name given
// twice counts once); a name the tape does not list refuses the whole delete. Only the
// blocks of the named entries go; every other block stays, blocks that count blocks
// renumbered to reach the same ones. The image's last-write time is set to now whatever
// happens after it was opened.
Status DeleteTapeFiles(const char* packedFile, const char* deleteList, const NamingMode& naming);

}  // namespace ox::tape
