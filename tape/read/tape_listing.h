// The entries of a tape as the host lists them, made in one pass over the blocks:
// a header block with the data block that follows it, or a block alone. Each entry
// keeps offsets into the tape and its name's means, never a whole host record.
#pragma once
#include <cstdint>

#include "common/entry_array.h"
#include "common/host_api.h"
#include "common/naming.h"
#include "common/sorted_name_count.h"
#include "common/status.h"

namespace ox::tape {

constexpr uint32_t kNoBlock = 0xFFFFFFFFu;

struct TapeEntry {
  uint32_t headerAt;    // offset of the header block's length word, or kNoBlock
  uint32_t dataAt;      // offset of the data block's length word, or kNoBlock
  uint32_t number;      // with a header its duplicate index, without it its headerless number
  uint32_t nameLength;  // with a header: the length of its name without a suffix
};

// Tape bytes a listing was made from: names are built again from the header blocks
// when asked for, so they must stay where they were while the listing is used.
struct TapePart {
  const uint8_t* bytes;
  uint32_t base;  // tape offset of bytes[0]
};

struct TapeListing {
  EntryArray<TapeEntry> entries;
  EntryArray<NameKey> keys;  // one per named entry until the duplicates are counted
  TapePart parts[2] = {};    // a listing is made over at most two parts
  uint32_t partCount = 0;
  NamingMode naming = DefaultNamingMode();  // the naming the listing was made under
  uint32_t fileTime = 0;    // the clock at open: the time of every entry with data
  uint32_t headerless = 0;  // headerless entries so far
  Status pending = Success();  // a suffix that does not fit, reported once the blocks are sound
};

// Starts a listing of a tape of `tapeBytes` bytes whose entries are dated `fileTime`,
// under the current naming.
Status StartTapeListing(TapeListing* listing, uint32_t fileTime, uint32_t tapeBytes);

// Adds the entries of `size` bytes that start at tape offset `base`; the bytes end where
// an entry ends (or the tape is bad). Up to two calls may follow each other over
// consecutive parts, which must stay in place for as long as the listing is used.
Status ScanTapeBlocks(const uint8_t* bytes, uint32_t size, uint32_t base, TapeListing* listing);

// After the last part: counts the duplicates; the first suffix failure, if any.
Status FinishTapeListing(TapeListing* listing);

// The name the entry is listed under, its suffix included.
void ListedTapeName(const TapeListing& listing, const TapeEntry& entry, NameBuffer* out);

// The data block's body length; 0 without data. `tape` holds the entry's blocks.
uint32_t TapeDataLength(const uint8_t* tape, const TapeEntry& entry);

}  // namespace ox::tape
