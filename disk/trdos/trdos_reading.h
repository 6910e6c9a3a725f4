// An opened TR-DOS image, TRD or SCL: the reading handle the host holds between its open
// and its close. The host's record of an entry is made when it is asked for.
#pragma once
#include <cstdint>

#include "common/base/status.h"
#include "common/host/host_api.h"
#include "common/host/process_outcome.h"
#include "common/settings/settings.h"
#include "disk/read/mapped_image.h"
#include "disk/trdos/trdos_catalog.h"
#include "disk/trdos/trdos_listing.h"

namespace ox::disk::trdos {

struct TrdosImage {
  MappedImage mapped;
  TrdosCatalog catalog;
  TrdosListing listing;
  uint32_t current = 0;      // the entry the next header is of and the next process consumes
  uint32_t dosTime = 0;      // the image file's last write: TR-DOS keeps no dates
  int32_t hostTime = 0;      // the same as this platform's hosts read it
  host::HeaderRecord record;  // the current entry's, in the hosts' conventions
  char archivePath[kPathBufferSize] = {};  // as the host passed it, in UTF-8
};

// Lists the image mapped as `mapped` (of `kind`, named `archivePath`, a path that fits)
// under `naming`. It takes the mapping: released with the image, or at once when the
// open fails. An SCL whose size disagrees with its headers is bad data (12).
Status OpenTrdosImage(const MappedImage& mapped, TrdosKind kind, const char* archivePath, const NamingMode& naming,
                      TrdosImage** image);

// The current entry's record in this platform's hosts' conventions; the host code 10
// when no entry is left. Does not move to the next entry.
Status TrdosHostRecord(TrdosImage* image, const host::HeaderRecord** record);

// Consumes the current entry: operation 0 skips, 2 extracts into destName, any other
// tests. An entry whose bytes cannot be read fails with bad data (12), and so does a
// test of any entry of an SCL whose checksum is wrong; extraction ignores the checksum.
ProcessOutcome ProcessTrdosEntry(TrdosImage* image, int32_t operation, const char* destPath, const char* destName);

// Frees the image; the host code 17 when a release failed.
Status CloseTrdosImage(TrdosImage* image);

}  // namespace ox::disk::trdos
