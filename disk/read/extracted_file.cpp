/*
 * Creates the destination file, writes the bytes and dates it, then reports the first failure
 * among create, write and close as a host code.
 */
#include "disk/read/extracted_file.h"

#include "common/base/dos_time.h"
#include "platform/file.h"

namespace ox::disk {

Status WriteExtracted(const char* destName, const uint8_t* data, uint32_t length, uint32_t dosDateTime) {
  plat::Handle file;
  if (!plat::OpenFile(destName, plat::kAccessWrite, plat::kShareNone, plat::Disposition::kCreateAlways,
                      plat::kHintSequential, &file))
    return HostCode(kHostECreate);
  int32_t result = kHostSuccess;
  uint32_t written = 0;
  if (!plat::WriteFile(file, data, length, &written) || written != length) result = kHostEWrite;
  if (result == kHostSuccess) {
    uint64_t fileTime;
    // The time is set only after a full write, and a failed conversion or a failed set is not
    // reported.
    if (DosDateTimeToUtcFileTime(dosDateTime, &fileTime)) plat::SetFileLastWriteTime(file, fileTime);
  }
  // The close always runs; its failure is reported only when nothing failed earlier.
  if (!plat::CloseFile(file) && result == kHostSuccess) result = kHostEClose;
  return result == kHostSuccess ? Success() : HostCode(result);
}

}  // namespace ox::disk
