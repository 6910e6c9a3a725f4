/*
 * Recognises TR-DOS image names and builds empty images. NamesTrdosImage picks the kind from the
 * extension. EmptyImageBytes gives the size of the buffer the caller must supply. BuildEmptyImage
 * fills that buffer with a blank disk or an archive of no files.
 */
#include "disk/trdos/trdos_new_image.h"

#include <cstring>

#include "common/base/bytes.h"

namespace ox::disk::trdos {

namespace {

bool EndsWithNoCase(const char* text, size_t length, const char* suffix) {
  const size_t n = strlen(suffix);
  // Besides rejecting short names, this keeps `length - n` from wrapping below zero.
  if (length < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = text[length - n + i];
    // Only the text is folded to lower case, so each suffix passed must already be lower case.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

constexpr uint32_t kEmptySclBytes = kSclHeaders + kSclChecksumBytes;

}  // namespace

bool NamesTrdosImage(const char* path, TrdosKind* kind) {
  const size_t length = strlen(path);
  if (EndsWithNoCase(path, length, ".trd")) *kind = TrdosKind::kTrd;
  else if (EndsWithNoCase(path, length, ".scl")) *kind = TrdosKind::kScl;
  else return false;
  return true;
}

uint32_t EmptyImageBytes(TrdosKind kind) {
  return kind == TrdosKind::kTrd ? GeometrySectors(kDiskType80x2) * kSectorBytes : kEmptySclBytes;
}

void BuildEmptyImage(TrdosKind kind, uint8_t* bytes) {
  // Every byte starts at zero; the SCL branch then writes only the signature and the checksum over
  // the headers.
  memset(bytes, 0, EmptyImageBytes(kind));
  if (kind == TrdosKind::kScl) {
    memcpy(bytes, kSclSignature, kSclSignatureBytes);
    WriteU32(bytes + kSclHeaders, SclSum(bytes, kSclHeaders));
    return;
  }
  // Track 0 is the system's: files start on track 1.
  bytes[info::kFirstFreeSector] = 0;
  bytes[info::kFirstFreeTrack] = 1;
  bytes[info::kDiskType] = kDiskType80x2;
  // Track 0's kSectorsPerTrack sectors are not counted as free.
  WriteU16(bytes + info::kFreeSectors, static_cast<uint16_t>(GeometrySectors(kDiskType80x2) - kSectorsPerTrack));
  bytes[info::kTrdosId] = kTrdosIdValue;
  memset(bytes + info::kPadding, ' ', info::kPaddingBytes);
  memset(bytes + info::kLabel, ' ', info::kLabelBytes);
}

}  // namespace ox::disk::trdos
