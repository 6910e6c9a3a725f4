// What every tape file format has in common, as the listing, testing, extraction,
// appending and deleting see it: a run of blocks, some of which carry the bytes of a
// plain tape block (flag, body, checksum), which alone become entries. Each format
// (tap_format, tzx_format) says where its blocks lie, which of them carry data, how it
// frames a data block it writes, and how its blocks that count other blocks are kept
// right when blocks go.
#pragma once
#include <cstdint>

#include "common/base/status.h"
#include "tape/format/tape_window.h"

namespace ox::tape {

constexpr uint32_t kHeaderBlockLength = 19;  // flag, ZxHeader and checksum of a header block
constexpr uint32_t kZxHeaderBytes = 17;
constexpr uint8_t kHeaderFlag = 0;
constexpr uint8_t kDataFlag = 255;
// The largest file a written data block carries: its length word counts the flag and checksum too.
constexpr uint32_t kMaxFileBytes = 65533;

enum class BlockRole : uint8_t {
  kData,     // carries flag, body and checksum
  kParting,  // a recording of data in a form not read: a header never pairs across it
  kOther,    // tones, pauses, texts and the like: never listed, kept by every write
};

struct TapeBlock {
  uint64_t end;          // offset just past the block
  uint32_t dataAt;       // data blocks: offset of the flag byte
  uint32_t dataBytes;    // data blocks: flag, body and checksum, at least 2
  BlockRole role;
  bool standardSum;      // data blocks: the standard loader's XOR check holds for them
  bool counts;           // holds numbers that count blocks relative to itself
};

// How block numbers change when blocks go: for the block numbered `index` (which stays)
// and a number of it that reaches block `target`, the number that reaches the same block
// afterwards; false when that block goes.
struct BlockRenumbering {
  virtual bool Renumber(int64_t index, int64_t target, int64_t* relative) const = 0;
};

struct TapeFormat {
  const char* name;
  // The first block's offset: past the file's own header, if it has one.
  uint32_t firstBlock;
  // A header block may stand last, or before a recording, as an entry without data;
  // otherwise a tape that ends with a header is bad data.
  bool headerMayStandAlone;
  // The bytes a written file begins with, before any block, and their count.
  const uint8_t* fileHeader;
  uint32_t fileHeaderBytes;
  // Bytes written before the data of a data block.
  uint32_t framingBytes;

  // Reads the block at pos (pos < size): bad data when it runs past the end.
  Status (*readBlock)(TapeWindow& tape, uint64_t pos, TapeBlock* block);
  // Writes the framing of a data block of dataBytes bytes (flag, body, checksum).
  void (*frame)(uint8_t* out, uint32_t dataBytes);
  // Renumbers the block's bytes in place; a message failure when a number reaches a
  // block that goes. Called only for blocks that count.
  Status (*renumber)(uint8_t* block, uint32_t bytes, int64_t index, const BlockRenumbering& renumbering);
};

const TapeFormat& TapFormat();
const TapeFormat& TzxFormat();

// The format of a tape by its first bytes (a tape without the archival signature is a
// plain one); bad data for a cut archival header, unknown format for a revision not read.
Status FindTapeFormat(TapeWindow& tape, const TapeFormat** format);

// True for a file name that makes a new tape archival (it ends in ".tzx", any case).
bool NamesArchivalTape(const char* path);

// True when the XOR of the n bytes is 0 (so for n = 0).
bool TapeSumIsZero(const uint8_t* bytes, uint32_t n);
// Stores the XOR of the n bytes in the byte that follows them.
void PutTapeSum(uint8_t* bytes, uint32_t n);

}  // namespace ox::tape
