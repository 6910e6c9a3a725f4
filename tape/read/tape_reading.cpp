#include "tape/read/tape_reading.h"

#include "common/base/dos_time.h"
#include "common/host/host_boundary.h"
#include "common/listing/listed_record.h"
#include "common/base/status.h"
#include "platform/file.h"
#include "tape/format/tape_format.h"

namespace ox::tape {

namespace {

// The entry's data, read and checked: nullptr in *body without data. A block that runs
// past the end of the file, or fails the standard loader's checksum where that holds,
// makes the tape bad; a custom loader's block has checks of its own, not read here.
Status SoundData(TapeImage* image, const TapeEntry& entry, const uint8_t** body) {
  *body = nullptr;
  if (entry.dataAt == kNoBlock) return Success();
  if (entry.dataAt + 2ULL + entry.dataLength > image->size) return HostCode(kHostBadArchive);
  const uint8_t* block;
  OX_TRY(ReadDataBlock(image, entry, &block));
  if (entry.standardSum && !TapeSumIsZero(block, entry.dataLength + 2u)) return HostCode(kHostBadArchive);
  *body = block + 1;
  return Success();
}

Status Extract(const TapeEntry& entry, const uint8_t* body, const char* destName) {
  plat::Handle out;
  if (!plat::OpenFile(destName, plat::kAccessWrite, plat::kShareNone, plat::Disposition::kCreateAlways,
                      plat::kHintSequential, &out))
    return HostCode(kHostECreate);
  int32_t result = kHostSuccess;
  if (body) {
    uint32_t n = entry.dataLength;
    uint32_t written = 0;
    // A write that moves fewer bytes than asked has failed as surely as one that reports it.
    if (!plat::WriteFile(out, body, n, &written) || written != n) result = kHostEWrite;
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
  RefillListedRecord(name.text, name.length, entry.dataLength, hasData ? image->listing.fileTime : 0,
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

Status TestTapeEntries(TapeImage* image) {
  // No record is made: a test needs only each entry's data.
  const uint8_t* body;
  for (; image->next < image->count(); ++image->next) OX_TRY(SoundData(image, image->entry(image->next), &body));
  return Success();
}

ProcessOutcome ProcessTapeEntry(TapeImage* image, int32_t operation, const char* destPath, const char* destName) {
  // Outside the host's order there may be no entry left: nothing beyond the list is read.
  if (image->next >= image->count()) return Processed(HostCode(kHostEndArchive));
  const TapeEntry& entry = image->entry(image->next++);
  if (operation == host::kSkip) return Processed(Success());
  if (destPath) return DestPathRefused();
  const uint8_t* body;
  Status sound = SoundData(image, entry, &body);
  if (sound.failed() || operation != host::kExtract) return Processed(sound);
  return Processed(Extract(entry, body, destName));
}

}  // namespace ox::tape
