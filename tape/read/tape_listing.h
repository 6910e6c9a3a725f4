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
  uint32_t headerAt;  // offset of the header block's length word, or kNoBlock
  uint32_t dataAt;    // offset of the data block's length word, or kNoBlock
  uint32_t number;    // with a header its duplicate index, without it its headerless number
  uint32_t nameAt;    // with a header: where its bare name lies in the listing's names
};

struct TapeListing {
  EntryArray<TapeEntry> entries;
  // The bare names in tape order, each a length byte and its characters: written in
  // one sequential stream, read back in the same order.
  EntryArray<char> names;
  uint32_t keptLast = 0xFFFFFFFFu;  // where the last name kept lies in names
  EntryArray<NameKey> keys;  // one per named entry until the duplicates are counted
  uint32_t fileTime = 0;    // the clock at open: the time of every entry with data
  uint32_t headerless = 0;  // headerless entries so far
  Status pending = Success();  // a suffix that does not fit, reported once the blocks are sound
};

// Starts a listing of a tape of `tapeBytes` bytes whose entries are dated `fileTime`.
Status StartTapeListing(TapeListing* listing, uint32_t fileTime, uint32_t tapeBytes);

// Adds the entries of `size` bytes that start at tape offset `base`; the bytes end where
// an entry ends (or the tape is bad). Calls may follow each other over consecutive parts.
Status ScanTapeBlocks(const uint8_t* bytes, uint32_t size, uint32_t base, TapeListing* listing);

// After the last part: counts the duplicates; the first suffix failure, if any.
Status FinishTapeListing(TapeListing* listing);

// The name the entry is listed under, its suffix included.
void ListedTapeName(const TapeListing& listing, const TapeEntry& entry, NameBuffer* out);

// The data block's body length; 0 without data. `tape` holds the entry's blocks.
uint32_t TapeDataLength(const uint8_t* tape, const TapeEntry& entry);

}  // namespace ox::tape
