// Adding files to a disk image, and making a new image when the file is empty: the
// work behind the PackFiles export.
#pragma once
#include <cstdint>

#include "common/base/status.h"
#include "disk/plugin/disk_module.h"

namespace ox::disk {

// The image file gets everything or nothing: every change is made in memory and the
// image is written with one write at the end. The image's path, the source folder and
// the names of the list are paths (UTF-8); the sub-path names directories as listed.
Status PackFiles(const char* packedFile, const char* subPath, const char* srcPath, const char* addList,
                  int32_t flags, DiskModule& module);

}  // namespace ox::disk
