/*
 * Computes the Hobeta header checksum and recognises Hobeta files by their name and header.
 */
#include "disk/trdos/hobeta.h"

#include <cstring>

#include "common/base/bytes.h"

namespace ox::disk::trdos {

uint16_t HobetaChecksum(const uint8_t* header) {
  uint32_t sum = 0;
  // Each of the 15 bytes adds 257 times its value plus its index, truncated to 16 bits: byte 0 = 1
  // with the rest zero gives 257 + 105 = 362.
  for (uint32_t i = 0; i < kHobetaChecksum; ++i) sum += header[i] * 257u + i;
  return static_cast<uint16_t>(sum);
}

bool IsHobeta(const char* name, const uint8_t* bytes, uint64_t size) {
  const size_t length = strlen(name);
  if (length < 3 || name[length - 3] != '.' || name[length - 2] != '$' || size < kHobetaHeaderBytes) return false;
  return ReadU16(bytes + kHobetaChecksum) == HobetaChecksum(bytes);
}

}  // namespace ox::disk::trdos
