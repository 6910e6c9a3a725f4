// The one place the disk plugin's writes tell a TR-DOS image from an MB-02 one: by the
// image's content, whatever its name; a new image (an empty file) by its name.
#pragma once

#include "disk/trdos/trdos_catalog.h"
#include "disk/write/image_file.h"

namespace ox::disk {

// Whether the image a write holds (its bytes read, or none for an empty file) is a
// TR-DOS image, and which; `path` names an empty file's kind when `byName`.
bool TrdosImageToWrite(const WritableImage& image, const char* path, bool byName, trdos::TrdosKind* kind);

}  // namespace ox::disk
