// The entries of a tape as the host lists them, made in one pass over the blocks that
// carry data, whatever the file format: a header block with the data block that follows
// it, or a block alone. Each entry keeps offsets into the tape, its header and its data's
// length, never a whole host record.
#pragma once
#include <cstdint>

#include "common/listing/entry_array.h"
#include "common/host/host_api.h"
#include "common/naming/naming.h"
#include "common/listing/sorted_name_count.h"
#include "common/base/status.h"
#include "tape/format/tape_format.h"
#include "tape/format/tape_window.h"

namespace ox::tape {

constexpr uint32_t kNoBlock = 0xFFFFFFFFu;

struct TapeEntry {
  uint32_t headerAt;    // offset of the header block's flag byte, or kNoBlock
  uint32_t dataAt;      // offset of the data block's flag byte, or kNoBlock
  uint32_t number;      // with a header its duplicate index, without it its headerless number
  uint32_t dataLength;  // the data block's body (without flag and checksum); 0 without data
  uint8_t nameLength;   // with a header: the length of its name without a suffix
  bool standardSum;     // the data block answers to the standard loader's XOR check
  uint8_t header[kZxHeaderBytes];  // with a header: its 17 bytes, which its name is built from
};
static_assert(sizeof(TapeEntry) == 36, "a listed entry stays small");

struct TapeListing {
  EntryArray<TapeEntry> entries;
  EntryArray<NameKey> keys;  // one per named entry until the duplicates are counted
  const TapeFormat* format = &TapFormat();
  NamingMode naming = DefaultNamingMode();  // the naming the listing was made under
  uint32_t fileTime = 0;     // the clock at open: the time of every entry with data
  uint32_t headerless = 0;   // headerless entries so far
  bool awaitingData = false;  // the last entry is a header that the next data block may join
  // A check of a tape before an append keeps only what it needs: the entries whose names
  // are too long for a suffix (only they can fail for a duplicate, and only they are
  // counted) and the last one, which data may still join. It tests each data block as it
  // passes. Otherwise every entry is kept and every duplicate numbered, as the host lists them.
  bool checking = false;
  bool lastIsScratch = false;  // while checking: the next entry may take the last one's place
  Status pending = Success();  // a suffix that does not fit, reported once the blocks are sound
  Status damaged = Success();  // checking: the first data block whose checksum fails, reported last
};

// Starts a listing of a tape of this format and of `tapeBytes` bytes, named under
// `naming`, whose entries are dated `fileTime`. A checking listing is marked so before.
Status StartTapeListing(TapeListing* listing, const TapeFormat& format, const NamingMode& naming, uint32_t fileTime,
                        uint32_t tapeBytes);

// Adds the entries of the window's blocks from `from` to the window's end, at tape offsets
// `base` past the window's. Calls may follow each other over consecutive parts of a tape,
// each starting where a block starts.
Status ScanTapeBlocks(TapeWindow& tape, uint64_t from, uint32_t base, TapeListing* listing);

// After the last part: a header the format does not let stand last fails; counts the
// duplicates; the first suffix failure, if any; then a checking listing's damaged data.
Status FinishTapeListing(TapeListing* listing);

// After more parts than a finished listing: a header the format does not let stand last
// fails, and so does an entry from `firstEntry` on whose name is too long for a suffix
// when an earlier entry has the same name. The entries' numbers are not counted.
Status FinishAppendedListing(TapeListing* listing, uint32_t firstEntry);

// The name the entry is listed under, its suffix included.
void ListedTapeName(const TapeListing& listing, const TapeEntry& entry, NameBuffer* out);

}  // namespace ox::tape
