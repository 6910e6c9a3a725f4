/*
 * Computes the XOR check of tape block bytes and picks a tape's format from its first bytes. A
 * tape shorter than the archival signature, or without it, is plain. One with it must hold the
 * whole archival header and the major revision this code reads; otherwise it is bad data or an
 * unknown format.
 */
#include "tape/format/tape_format.h"

#include <cstring>

#include "tape/format/tzx_format.h"

namespace ox::tape {

namespace {
// Eight bytes at a time, folded at the end: extraction and testing check every byte.
uint8_t Xor(const uint8_t* bytes, uint32_t n) {
  uint64_t wide = 0;
  uint32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    memcpy(&w, bytes + i, 8);
    wide ^= w;
  }
  // Folding the halves leaves in the low byte the XOR of all eight bytes of every word: bytes 1
  // through 8 give 8. The n % 8 bytes past the last whole word follow one by one.
  wide ^= wide >> 32;
  wide ^= wide >> 16;
  wide ^= wide >> 8;
  uint8_t sum = static_cast<uint8_t>(wide);
  for (; i < n; ++i) sum ^= bytes[i];
  return sum;
}
}  // namespace

bool TapeSumIsZero(const uint8_t* bytes, uint32_t n) { return Xor(bytes, n) == 0; }

void PutTapeSum(uint8_t* bytes, uint32_t n) { bytes[n] = Xor(bytes, n); }

Status FindTapeFormat(TapeWindow& tape, const TapeFormat** format) {
  *format = &TapFormat();
  if (tape.size() < kTzxSignatureBytes) return Success();
  const uint8_t* start = tape.At(0, kTzxSignatureBytes);
  if (!start) return HostCode(kHostEOpen);
  if (memcmp(start, kTzxSignature, kTzxSignatureBytes) != 0) return Success();
  if (tape.size() < kTzxHeaderBytes) return HostCode(kHostBadData);
  if (!(start = tape.At(0, kTzxHeaderBytes))) return HostCode(kHostEOpen);
  if (start[kTzxSignatureBytes] != kTzxMajorRevision) return HostCode(kHostUnknownFormat);
  *format = &TzxFormat();
  return Success();
}

bool NamesArchivalTape(const char* path) {
  const size_t n = strlen(path);
  if (n < 4) return false;
  const char* ext = path + n - 4;
  // OR with 0x20 lowers ASCII capitals, so ".TZX" and ".tzx" both match.
  return ext[0] == '.' && (ext[1] | 0x20) == 't' && (ext[2] | 0x20) == 'z' && (ext[3] | 0x20) == 'x';
}

}  // namespace ox::tape
