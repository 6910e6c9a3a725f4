// An opened disk image: the reading handle the host holds between OpenArchive and CloseArchive.
#pragma once
#include <cstdint>

#include "common/host/host_api.h"
#include "common/host/process_outcome.h"
#include "common/settings/settings.h"
#include "common/base/status.h"
#include "disk/tree/directory_tree.h"
#include "disk/tree/entry_listing.h"
#include "disk/image/volume.h"
#include "disk/read/mapped_image.h"

namespace ox::disk {

struct DiskImage {
  DiskVolume volume;
  MappedImage mapped;
  DirectoryTree tree;
  DiskListing listing;
  int32_t current;
  char archivePath[kPathBufferSize];   // the image's path, as the host passed it
  char archiveName[host::kNameField];  // the same in the ANSI records' form, cut to fit
};

// The reading operations behind the exports; the settings are those in force. Paths
// (the image's, the destination's) are UTF-8.
// The open gives the image only when it succeeds; on failure everything is released.
Status OpenArchive(const char* archiveName, const DiskSettings& settings, DiskImage** image);
// The same over an image already mapped, which it takes: the mapping is released with the
// image, or at once when the open fails.
Status OpenMappedArchive(const MappedImage& mapped, const char* archiveName, const DiskSettings& settings,
                         DiskImage** image);
// The whole header record of the current entry in this platform's hosts' conventions;
// the host code 10 when none is left.
Status PrepareHeader(DiskImage* image, host::HeaderRecord* prepared);
// Fills the host's record of the current entry; the host code 10 when none is left.
Status ReadHeader(DiskImage* image, host::HeaderRecord* record);
ProcessOutcome ProcessFile(DiskImage* image, int32_t operation, const char* destPath, const char* destName);
// Frees the image; the host code 17 when a release failed.
Status CloseArchive(DiskImage* image);

}  // namespace ox::disk
