#include "disk/read/image_kind.h"

#include "disk/image/volume.h"
#include "disk/trdos/trdos_catalog.h"

namespace ox::disk {

ImageKind KindOfImage(uint8_t* bytes, uint32_t size) {
  if (trdos::IsScl(bytes, size)) return ImageKind::kScl;
  if (!trdos::IsTrd(bytes, size)) return ImageKind::kMb02;
  // Both may hold: the MB-02 checks are the stricter, so they decide first.
  DiskVolume volume = {};
  if (OpenVolume(&volume, bytes, size, true).ok()) return ImageKind::kMb02;
  return ImageKind::kTrd;
}

}  // namespace ox::disk
