#include "tape/read/tape_reading.h"

#include "common/dos_time.h"
#include "common/host_boundary.h"
#include "common/listed_record.h"
#include "common/status.h"
#include "platform/file.h"
#include "tape/format/tape_format.h"

namespace ox::tape {

namespace {

// The data block's bytes lie inside the file and its checksum is right.
bool DataBlockSound(const TapeImage* image, const TapeEntry& entry) {
  uint64_t offset = entry.dataAt + 3ULL;
  uint32_t n = TapeDataLength(image->view, entry);
  if (offset + n + 1 > image->size) return false;
  return TapeSumIsZero(image->view + entry.dataAt + 2, n + 2);
}

Status Extract(const TapeImage* image, const TapeEntry& entry, const char* destName) {
  plat::Handle out;
  if (!plat::OpenFile(destName, plat::kAccessWrite, plat::kShareNone, plat::Disposition::kCreateAlways,
                      plat::kHintSequential, &out))
    return HostCode(kHostECreate);
  int32_t result = kHostSuccess;
  if (entry.dataAt != kNoBlock) {
    uint32_t n = TapeDataLength(image->view, entry);
    uint32_t written = 0;
    // A write that moves fewer bytes than asked has failed as surely as one that reports it.
    if (!plat::WriteFile(out, image->view + entry.dataAt + 3, n, &written) || written != n) result = kHostEWrite;
  }
  if (result == kHostSuccess) {
    // The extracted file carries the time of extraction, to the DOS resolution.
    uint64_t fileTime;
    if (ox::DosDateTimeToUtcFileTime(CurrentDosDateTime(), &fileTime)) plat::SetFileLastWriteTime(out, fileTime);
  }
  if (!plat::CloseFile(out) && result == kHostSuccess) result = kHostEClose;
  return result == kHostSuccess ? Success() : HostCode(result);
}

}  // namespace

host::HeaderRecord* CurrentTapeRecord(TapeImage* image) {
  if (image->next >= image->count()) return nullptr;
  const TapeEntry& entry = image->entry(image->next);
  NameBuffer name;
  ListedTapeName(image->listing, entry, &name);
  const bool hasData = entry.dataAt != kNoBlock;
  // The image's record was filled whole at open; each entry rewrites what differs.
  RefillListedRecord(name.text, name.length, TapeDataLength(image->view, entry), hasData ? image->listing.fileTime : 0,
                     0, &image->record);
  return &image->record;
}

const host::HeaderRecord* HostTapeRecord(TapeImage* image) {
  host::HeaderRecord* record = CurrentTapeRecord(image);
  if (!record) return nullptr;
  const bool dated = record->fileTime != 0;
  record->fileTime = 0;  // 0 stays 0: the conversion below leaves the time alone
  host::ToHostConventions(record);
  if (dated && !image->hostTimeKnown) {
    image->hostTime = host::ToHostFileTime(image->listing.fileTime);
    image->hostTimeKnown = true;
  }
  record->fileTime = dated ? image->hostTime : 0;
  return record;
}

ProcessOutcome ProcessTapeEntry(TapeImage* image, int32_t operation, const char* destPath, const char* destName) {
  // Outside the host's order there may be no entry left: nothing beyond the list is read.
  if (image->next >= image->count()) return Processed(HostCode(kHostEndArchive));
  const TapeEntry& entry = image->entry(image->next++);
  if (operation == host::kSkip) return Processed(Success());
  if (destPath) return DestPathRefused();
  if (entry.dataAt != kNoBlock && !DataBlockSound(image, entry)) return Processed(HostCode(kHostBadArchive));
  if (operation != host::kExtract) return Processed(Success());
  return Processed(Extract(image, entry, destName));
}

}  // namespace ox::tape
