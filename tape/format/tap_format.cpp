// The plain tape format: blocks laid end to end from offset 0, each a 16-bit length L
// (flag, body and checksum), then those L bytes. Every block carries data.
#include "common/base/bytes.h"
#include "tape/format/tape_format.h"

namespace ox::tape {

namespace {

Status ReadTapBlock(TapeWindow& tape, uint64_t pos, TapeBlock* block) {
  if (pos + 4 > tape.size()) return HostCode(kHostBadData);
  const uint8_t* bytes = tape.At(pos, 2);
  if (!bytes) return HostCode(kHostEOpen);
  const uint32_t length = ReadU16(bytes);
  if (length < 2) return HostCode(kHostBadData);
  block->end = pos + 2 + length;
  if (block->end > tape.size()) return HostCode(kHostBadData);
  block->dataAt = static_cast<uint32_t>(pos + 2);
  block->dataBytes = length;
  block->role = BlockRole::kData;
  block->standardSum = true;
  block->counts = false;
  return Success();
}

void FrameTapBlock(uint8_t* out, uint32_t dataBytes) { WriteU16(out, static_cast<uint16_t>(dataBytes)); }

Status NothingCounts(uint8_t*, uint32_t, int64_t, const BlockRenumbering&) { return Success(); }

}  // namespace

const TapeFormat& TapFormat() {
  static const TapeFormat format{"TAP", 0, false, nullptr, 0, 2, ReadTapBlock, FrameTapBlock, NothingCounts};
  return format;
}

}  // namespace ox::tape
