// The reading handle the disk plugin gives the host: an opened image of whichever format
// its content is, and the one place where the reading calls go to that format's handle.
#pragma once
#include <cstdint>

#include "common/base/status.h"
#include "common/host/host_api.h"
#include "common/host/process_outcome.h"
#include "common/settings/settings.h"
#include "disk/read/disk_image.h"
#include "disk/read/image_kind.h"
#include "disk/trdos/trdos_reading.h"

namespace ox::disk {

struct ImageHandle {
  ImageKind kind;
  DiskImage* mb02;              // an MB-02 image
  trdos::TrdosImage* trdos;     // a TRD or an SCL
};

// Opens the image at `path` (UTF-8) as its content says (an SCL by its signature, then an
// MB-02 image, then a TRD; anything else fails as an MB-02 image would) and lists it under
// the settings in force. The handle is given only on success.
Status OpenImage(const char* path, const DiskSettings& settings, ImageHandle** handle);

// The whole header record of the current entry in this platform's hosts' conventions;
// the host code 10 when none is left.
Status PrepareImageHeader(ImageHandle* handle, host::HeaderRecord* prepared);

// The image's path as the host passed it, in UTF-8.
const char* ImagePath(const ImageHandle* handle);

ProcessOutcome ProcessImageFile(ImageHandle* handle, int32_t operation, const char* destPath, const char* destName);

// Frees the handle and its image; the host code 17 when a release failed.
Status CloseImage(ImageHandle* handle);

}  // namespace ox::disk
