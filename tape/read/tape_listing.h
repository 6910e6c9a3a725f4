// The entries of a tape as the host lists them, made in one pass over the blocks:
// a header block with the data block that follows it, or a block alone. Each entry
// keeps offsets into the tape, its header and its data's length, never a whole host record.
#pragma once
#include <cstdint>

#include "common/entry_array.h"
#include "common/host_api.h"
#include "common/naming.h"
#include "common/sorted_name_count.h"
#include "common/status.h"
#include "tape/format/tape_format.h"
#include "tape/read/tape_window.h"

namespace ox::tape {

constexpr uint32_t kNoBlock = 0xFFFFFFFFu;

struct TapeEntry {
  uint32_t headerAt;    // offset of the header block's length word, or kNoBlock
  uint32_t dataAt;      // offset of the data block's length word, or kNoBlock
  uint32_t number;      // with a header its duplicate index, without it its headerless number
  uint16_t dataLength;  // the data block's body (without flag and checksum); 0 without data
  uint8_t nameLength;   // with a header: the length of its name without a suffix
  uint8_t header[kZxHeaderBytes];  // with a header: its 17 bytes, which its name is built from
};
static_assert(sizeof(TapeEntry) == 32, "a listed entry stays small");

struct TapeListing {
  EntryArray<TapeEntry> entries;
  EntryArray<NameKey> keys;  // one per named entry until the duplicates are counted
  NamingMode naming = DefaultNamingMode();  // the naming the listing was made under
  uint32_t fileTime = 0;    // the clock at open: the time of every entry with data
  uint32_t headerless = 0;  // headerless entries so far
  Status pending = Success();  // a suffix that does not fit, reported once the blocks are sound
};

// Starts a listing of a tape of `tapeBytes` bytes whose entries are dated `fileTime`,
// under the current naming.
Status StartTapeListing(TapeListing* listing, uint32_t fileTime, uint32_t tapeBytes);

// Adds the entries of the window's bytes, which start at tape offset `base` and end where
// an entry ends (or the tape is bad). Calls may follow each other over consecutive parts.
Status ScanTapeBlocks(TapeWindow& tape, uint32_t base, TapeListing* listing);

// After the last part: counts the duplicates; the first suffix failure, if any.
Status FinishTapeListing(TapeListing* listing);

// The name the entry is listed under, its suffix included.
void ListedTapeName(const TapeListing& listing, const TapeEntry& entry, NameBuffer* out);


}  // namespace ox::tape
