// An opened tape image: the file mapped whole and its listing, whose entries point
// into the view by offset. The host's record of an entry is made when it is asked for.
#pragma once
#include <cstdint>

#include "common/alloc.h"
#include "common/host_api.h"
#include "common/settings.h"
#include "common/status.h"
#include "platform/file.h"
#include "tape/read/tape_listing.h"

namespace ox::tape {

// Images of 2 GiB or more are not opened: sizes and offsets are 32-bit.
constexpr uint64_t kMaxImageBytes = 0x80000000ULL;

struct TapeImage {
  plat::Handle file = plat::kNoHandle;
  plat::Handle mapping = plat::kNoHandle;  // writing only; none for an empty file
  uint8_t* view = nullptr;                 // writing only; none for an empty file
  TapeWindow tape;                         // the file's bytes, or the view's when mapped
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

// How OpenTapeImage opens the file, and whether it maps it (writably) for moving blocks.
struct TapeAccess {
  uint32_t fileAccess;  // plat::Access bits
  uint32_t share;       // plat::Share bits
  bool mapped;
};
constexpr TapeAccess kReadAccess{plat::kAccessRead, plat::kShareRead, false};
constexpr TapeAccess kWriteAccess{plat::kAccessRead | plat::kAccessWrite, plat::kShareNone, true};

// Opens the image with this name and lists it. The image is given only on success; on
// failure everything acquired is released.
Status OpenTapeImage(const char* archiveName, const TapeAccess& access, TapeImage** image);

// Lists a whole tape under the current naming, every entry dated now.
Status ListTape(TapeWindow& tape, TapeListing* listing);

// The entry's data block (flag, body and checksum), valid until the next read of the tape.
Status ReadDataBlock(TapeImage* image, const TapeEntry& entry, const uint8_t** block);

// Frees the listing, the view, the mapping, the file and the image; the host code 17
// when a release failed. What the image never had is not released.
Status CloseTapeImage(TapeImage* image);

}  // namespace ox::tape
