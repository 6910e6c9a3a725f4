// An opened tape image of either format: the file, read through a window, and its
// listing, whose entries point into it by offset. The host's record of an entry is made
// when it is asked for.
#pragma once
#include <cstdint>

#include "common/base/alloc.h"
#include "common/host/host_api.h"
#include "common/naming/naming.h"
#include "common/settings/settings.h"
#include "common/base/status.h"
#include "platform/file.h"
#include "tape/read/tape_listing.h"

namespace ox::tape {

// Images of 2 GiB or more are not opened: sizes and offsets are 32-bit.
constexpr uint64_t kMaxImageBytes = 0x80000000ULL;

struct TapeImage {
  plat::Handle file = plat::kNoHandle;
  bool ownsFile = true;  // a write lists the file it holds, and closes it itself
  TapeWindow tape;       // the file's bytes
  uint32_t size = 0;
  uint32_t next = 0;  // entry that the next ReadHeader returns and ProcessFile consumes
  TapeListing listing;
  char archiveName[kPathBufferSize] = {};   // as the host passed it, in UTF-8
  host::HeaderRecord record;                // the current entry's, made by CurrentTapeRecord
  int32_t hostTime = 0;                     // the listing's time as the host reads it, once known
  bool hostTimeKnown = false;

  uint32_t count() const { return listing.entries.count(); }
  const TapeEntry& entry(uint32_t i) const { return listing.entries[i]; }
};

// How OpenTapeImage opens the file.
struct TapeAccess {
  uint32_t fileAccess;  // plat::Access bits
  uint32_t share;       // plat::Share bits
};
constexpr TapeAccess kReadAccess{plat::kAccessRead, plat::kShareRead};

// Opens the image with this name and lists it under `naming`. The image is given only on
// success; on failure everything acquired is released.
Status OpenTapeImage(const char* archiveName, const TapeAccess& access, const NamingMode& naming, TapeImage** image);

// Lists the tape that a write holds open as `file` (of `size` bytes) into `image`, which
// reads it but leaves it open. Blocks written after the tape can be listed on
// (ScanTapeBlocks, FinishAppendedListing). A `checking` listing tests the tape whole and
// keeps only the entries a check needs (see TapeListing).
Status ListHeldTape(const char* archiveName, plat::Handle file, uint64_t size, const NamingMode& naming,
                    bool checking, TapeImage* image);

// Lists a whole tape, of the format its first bytes show, every entry dated now.
Status ListTape(TapeWindow& tape, const NamingMode& naming, TapeListing* listing, bool checking = false);

// The entry's data block (flag, body and checksum), valid until the next read of the tape.
Status ReadDataBlock(TapeImage* image, const TapeEntry& entry, const uint8_t** block);

// Frees the listing, the file (when the image owns it) and the image; the host code 17
// when a release failed.
Status CloseTapeImage(TapeImage* image);

}  // namespace ox::tape
