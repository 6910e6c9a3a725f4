// A file extracted from a disk image, whatever its format: the bytes written to a new
// file, dated as the entry is listed.
#pragma once
#include <cstdint>

#include "common/base/status.h"

namespace ox::disk {

// Writes the bytes to `destName` (UTF-8) and gives it the DOS local date and time; a date
// that cannot be converted leaves the time the system set.
Status WriteExtracted(const char* destName, const uint8_t* data, uint32_t length, uint32_t dosDateTime);

}  // namespace ox::disk
