// Telling a tape image by its content, for hosts that ask whether the plugin can open a
// file whatever its name.
#pragma once

namespace ox::tape {

// Whether the file opens as OpenArchive opens it and holds something: an archival tape
// (by its signature and revision) whose blocks walk exactly to its end, or a plain tape
// of at least one block whose blocks do so, with every standard header block's checksum
// sound and no header block last. Reads the start of each block only: no data is checked,
// no entry listed, no name made.
bool TapeHoldsSomething(const char* path);

}  // namespace ox::tape
