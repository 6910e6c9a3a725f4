// An image file held open with read sharing and mapped whole, read-only: what every
// reading handle of the disk plugin reads its image through, whatever the format.
#pragma once
#include <cstdint>

#include "common/base/status.h"
#include "platform/file.h"

namespace ox::disk {

struct MappedImage {
  plat::Handle file = plat::kNoHandle;
  plat::Handle mapping = plat::kNoHandle;
  uint8_t* view = nullptr;
  uint32_t size = 0;
};

// Opens and maps the image at `path` (UTF-8) within the limits of every reading open: the
// path's length, a size below 2 GiB (else it cannot be opened) and at most the largest
// image read (else an unknown format). On failure nothing is left held.
Status MapImage(const char* path, MappedImage* image);

// Releases what is held, leaving nothing; false when a release failed.
bool UnmapImage(MappedImage* image);

}  // namespace ox::disk
