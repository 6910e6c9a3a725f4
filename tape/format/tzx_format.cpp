/*
 * Describes the archival format to the shared tape code. ReadTzxBlock measures one block from its
 * id and the few bytes after it, and marks the blocks whose body holds a flag-and-checksum data
 * block. FrameTzxBlock writes the 5-byte standard-block prefix in front of data the plugin adds.
 * RenumberTzxBlock rewrites the relative block numbers in jump, call-sequence and select blocks
 * when a deletion removes blocks. TzxFormat bundles these functions with the file header into one
 * static TapeFormat.
 */
#include "tape/format/tzx_format.h"

#include "common/base/bytes.h"
#include "tape/format/tape_format.h"

namespace ox::tape {

namespace {

Status BadData() { return HostCode(kHostBadData); }

// How many bytes after the id decide the body's length.
uint32_t DecidingBytes(uint8_t id) {
  // The count must reach every byte the body length or data test reads: 0x11 needs 18 because its
  // length is the 24-bit word at f+15 to f+17.
  switch (id) {
    case 0x10: return 4;
    case 0x11: return 18;
    case 0x13: case 0x21: case 0x30: case 0x33: return 1;
    case 0x14: return 10;
    case 0x15: return 8;
    case 0x26: case 0x28: case 0x31: case 0x32: return 2;
    case 0x35: return 20;
    case 0x12: case 0x20: case 0x22: case 0x23: case 0x24: case 0x25: case 0x27:
    case 0x2A: case 0x2B: case 0x34: case 0x5A: return 0;
    default: return 4;  // 0x16 to 0x19, 0x40, and every id not known: a 32-bit length first
  }
}

// dataAt is the file offset of the data block's first byte; the narrowing holds because images
// stay under 2 GiB.
void MarkData(TapeBlock* block, uint64_t dataAt, uint32_t dataBytes, bool standardSum) {
  if (dataBytes < 2) return;  // too short to carry a flag and a checksum: not listed
  block->role = BlockRole::kData;
  block->dataAt = static_cast<uint32_t>(dataAt);
  block->dataBytes = dataBytes;
  block->standardSum = standardSum;
}

// Worked case: a 0x10 block at pos 10 with length word 19 gives body 4 + 19 = 23, data at 15 and
// end 10 + 1 + 23 = 34.
Status ReadTzxBlock(TapeWindow& tape, uint64_t pos, TapeBlock* block) {
  const uint8_t* p = tape.At(pos, 1);
  if (!p) return HostCode(kHostEOpen);
  const uint8_t id = p[0];
  const uint32_t deciding = DecidingBytes(id);
  // At needs the caller to keep pos + n within the size, so a block cut off before its deciding
  // bytes fails here as bad data.
  if (pos + 1 + deciding > tape.size()) return BadData();
  // The window may refill between calls, which makes the earlier pointer stale, so both the id and
  // the deciding bytes are fetched again together.
  if (!(p = tape.At(pos, 1 + deciding))) return HostCode(kHostEOpen);
  const uint8_t* f = p + 1;
  // The block is reused across calls, so fields that only some ids set are reset first.
  block->role = BlockRole::kOther;
  block->standardSum = false;
  block->counts = false;
  uint64_t body;
  switch (id) {
    // Data follows the id and the 4 deciding bytes, hence pos + 5; the length word is the data's
    // byte count.
    case 0x10: body = 4 + ReadU16(f + 2); MarkData(block, pos + 5, ReadU16(f + 2), true); break;
    case 0x11:
      body = 18 + static_cast<uint64_t>(ReadU24(f + 15));
      // A turbo block counts as data only when its byte 12 is 8; pure data applies the same test
      // to byte 4.
      if (f[12] == 8) MarkData(block, pos + 19, ReadU24(f + 15), false);
      break;
    case 0x12: body = 4; break;
    // A count byte, then 2 bytes per pulse: a count of 3 gives a body of 7.
    case 0x13: body = 1 + 2 * f[0]; break;
    case 0x14:
      body = 10 + static_cast<uint64_t>(ReadU24(f + 7));
      if (f[4] == 8) MarkData(block, pos + 11, ReadU24(f + 7), false);
      break;
    case 0x15: body = 8 + static_cast<uint64_t>(ReadU24(f + 5)); block->role = BlockRole::kParting; break;
    case 0x18: case 0x19:
      body = 4 + static_cast<uint64_t>(ReadU32(f));
      block->role = BlockRole::kParting;
      break;
    // counts is set for exactly the three kinds whose bodies hold block numbers, which are the ids
    // RenumberTzxBlock rewrites.
    case 0x20: case 0x23: case 0x24: body = 2; block->counts = id == 0x23; break;
    case 0x21: case 0x30: body = 1 + f[0]; break;
    case 0x22: case 0x25: case 0x27: body = 0; break;
    case 0x26: body = 2 + 2 * static_cast<uint64_t>(ReadU16(f)); block->counts = true; break;
    case 0x28: body = 2 + static_cast<uint64_t>(ReadU16(f)); block->counts = true; break;
    case 0x2A: body = 4; break;
    case 0x2B: body = 5; break;
    case 0x31: body = 2 + f[1]; break;
    case 0x32: body = 2 + static_cast<uint64_t>(ReadU16(f)); break;
    case 0x33: body = 1 + 3 * f[0]; break;
    case 0x34: body = 8; break;
    case 0x35: body = 20 + static_cast<uint64_t>(ReadU32(f + 16)); break;
    case 0x40: body = 4 + static_cast<uint64_t>(ReadU24(f + 1)); break;
    case 0x5A: body = 9; break;
    default: body = 4 + static_cast<uint64_t>(ReadU32(f)); break;
  }
  // end is 64-bit, so a 32-bit length added to pos cannot wrap before it is compared with the
  // size.
  block->end = pos + 1 + body;
  if (block->end > tape.size()) return BadData();
  return Success();
}

// Writes the 5-byte prefix, so out needs room for 5 bytes; dataBytes is cut to 16 bits, so it must
// not exceed 65535.
void FrameTzxBlock(uint8_t* out, uint32_t dataBytes) {
  out[0] = kTzxStandard;
  WriteU16(out + 1, kTzxWrittenPause);
  WriteU16(out + 3, static_cast<uint16_t>(dataBytes));
}

constexpr const char* kTargetGoes =
    "Deleting would remove a block that a jump, call or selection on the tape leads to";

// One signed 16-bit block number at p, renumbered.
Status RenumberAt(uint8_t* p, int64_t index, const BlockRenumbering& renumbering) {
  // The number is relative to the block's own index: block 7 holding -2 targets block 5.
  const int64_t relative = static_cast<int16_t>(ReadU16(p));
  int64_t now;
  // Renumber fails when the target itself is deleted, and the whole deletion is then refused with
  // this message.
  if (!renumbering.Renumber(index, index + relative, &now)) return ShownMessage(kTargetGoes);
  // A number only shrinks towards its target as blocks between them go: it fits.
  WriteU16(p, static_cast<uint16_t>(static_cast<int16_t>(now)));
  return Success();
}

Status RenumberTzxBlock(uint8_t* block, uint32_t bytes, int64_t index, const BlockRenumbering& renumbering) {
  switch (block[0]) {
    case kTzxJump: return RenumberAt(block + 1, index, renumbering);
    case kTzxCallSequence: {
      const uint32_t calls = ReadU16(block + 1);
      // A 2-byte count at block+1, then one 2-byte number per call from block+3.
      for (uint32_t i = 0; i < calls; ++i) OX_TRY(RenumberAt(block + 3 + 2 * i, index, renumbering));
      return Success();
    }
    case kTzxSelect: {
      // Count, then per choice a number, a text length and the text; a choice that does
      // not fit in the block is not one (the block is kept as it is).
      if (bytes < 4) return Success();
      // block[1..2] is the body length word, so the choice count sits at block[3].
      const uint32_t choices = block[3];
      uint32_t at = 4;
      for (uint32_t i = 0; i < choices && at + 3 <= bytes; ++i) {
        OX_TRY(RenumberAt(block + at, index, renumbering));
        // Each choice takes its 2-byte number, a length byte and the text: a text of 5 bytes moves
        // at on by 8.
        at += 3 + block[at + 2];
      }
      return Success();
    }
    default: return Success();
  }
}

constexpr uint8_t kFileHeader[kTzxHeaderBytes] = {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A, kTzxMajorRevision,
                                                  kTzxMinorRevision};

}  // namespace

const TapeFormat& TzxFormat() {
  static const TapeFormat format{"TZX",        kTzxHeaderBytes, true,          kFileHeader, kTzxHeaderBytes, 5,
                                 ReadTzxBlock, FrameTzxBlock,   RenumberTzxBlock};
  return format;
}

}  // namespace ox::tape
