// Telling a disk image by its content, for hosts that ask whether the plugin can open
// a file whatever its name.
#pragma once

namespace ox::disk {

// Whether the file opens as the reading open opens it and is one of the plugin's formats,
// in the order the open tells them: an SCL whose headers lead to its size; an MB-02
// image that passes the volume checks (the boot sector and the sectors of the FAT are
// read); a TRD by its catalog and disk information. No directory is walked, nothing is
// listed or named.
bool DiskHoldsSomething(const char* path);

}  // namespace ox::disk
