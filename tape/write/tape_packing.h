// Appending PC files to a tape image, or creating an empty one: each file becomes a
// header block rebuilt from its name and a data block, at the end of the tape.
#pragma once
#include <cstdint>

#include "common/naming.h"
#include "common/status.h"
#include "tape/format/tape_format.h"

namespace ox::tape {

// The host's PackFiles, in the plugin's own conventions (backslash-separated names),
// with names decoded under `naming`. The sub path and the flags have no effect: entries
// always go to the end of the tape, in its format, and the sources stay. A missing or
// empty file becomes an archival tape when its name ends in ".tzx", a plain one otherwise. The source path becomes the current directory. A failure after
// the image is open cuts the file back to the size it had, so the tape is either
// extended by every file or left as it was. The extended tape must list, under the
// current naming, as the earlier entries followed by the added ones, or the call fails
// with the listing's own failure.
Status PackTapeFiles(const char* packedFile, const char* subPath, const char* srcPath, const char* addList,
                     int32_t flags, const NamingMode& naming);

// Opens an existing image as the host would and tests every entry: 0, or the open's
// result, or the result of the first entry that fails. With `entries`, sets the count;
// with `format`, the tape's format.
Status TestWholeTape(const char* packedFile, const NamingMode& naming, uint32_t* entries = nullptr,
                     const TapeFormat** format = nullptr);

}  // namespace ox::tape
