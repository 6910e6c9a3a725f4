/*
 * Decides between TR-DOS and MB-02 for a write. An empty file is judged by its name, and only when
 * byName is set; otherwise KindOfImage judges the bytes read, so the name never overrides the
 * content.
 */
#include "disk/write/trdos_choice.h"

#include "disk/read/image_kind.h"
#include "disk/trdos/trdos_new_image.h"

namespace ox::disk {

bool TrdosImageToWrite(const WritableImage& image, const char* path, bool byName, trdos::TrdosKind* kind) {
  if (image.fileSize() == 0) return byName && trdos::NamesTrdosImage(path, kind);
  switch (KindOfImage(image.bytes(), image.size())) {
    case ImageKind::kTrd: *kind = trdos::TrdosKind::kTrd; return true;
    case ImageKind::kScl: *kind = trdos::TrdosKind::kScl; return true;
    case ImageKind::kMb02: break;
  }
  return false;
}

}  // namespace ox::disk
