// Telling a disk image by its content, for hosts that ask whether the plugin can open
// a file whatever its name.
#pragma once

namespace ox::disk {

// Whether the file opens as OpenArchive opens it and passes the volume checks. Reads the
// boot sector and the sectors of the FAT only: no directory, no listing, no names.
bool DiskHoldsSomething(const char* path);

}  // namespace ox::disk
