// Telling a tape image by its content, for hosts that ask whether the plugin can open a
// file whatever its name.
#pragma once

namespace ox::tape {

// Whether the file opens as OpenArchive opens it and holds at least one block, its
// blocks walking exactly to its end as a listing walks them (a header block followed by
// another block, every header's checksum sound). Reads the start of each block only: no
// data is checked, no entry listed, no name made.
bool TapeHoldsSomething(const char* path);

}  // namespace ox::tape
