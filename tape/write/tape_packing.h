// Appending PC files to a tape image, or creating an empty one: each file becomes a
// header block rebuilt from its name and a data block, at the end of the tape.
#pragma once
#include <cstdint>

#include "common/naming/naming.h"
#include "common/base/status.h"

namespace ox::tape {

// The host's PackFiles, in the plugin's own conventions (backslash-separated names),
// with names decoded under `naming`. The sub path and the flags have no effect: entries
// always go to the end of the tape, in its format, and the sources stay. A missing or
// empty file becomes an archival tape when its name ends in ".tzx", a plain one otherwise.
// The source path becomes the current directory. An existing tape is listed and tested
// whole first; the new tape is written whole beside it and put in its place only when it
// lists as the earlier entries followed by the added ones, so the tape is either extended
// by every file or left as it was (a file this call created stays, empty).
Status PackTapeFiles(const char* packedFile, const char* subPath, const char* srcPath, const char* addList,
                     int32_t flags, const NamingMode& naming);

}  // namespace ox::tape
