#include "tape/read/tape_image.h"

#include <cstring>

#include "common/alloc.h"
#include "common/dos_time.h"
#include "common/listed_record.h"

namespace ox::tape {

namespace {

Status OpenAndMap(const char* path, const TapeAccess& access, TapeImage* image) {
  const Status openError = HostCode(kHostEOpen);
  if (!PathFits(path)) return PathTooLongForOpen();
  strcpy(image->archiveName, path);
  if (!plat::OpenFile(path, access.fileAccess, access.share, plat::Disposition::kOpenExisting, plat::kHintNone,
                      &image->file))
    return openError;
  uint64_t size;
  if (!plat::GetFileSize(image->file, &size) || size >= kMaxImageBytes) return openError;
  image->size = static_cast<uint32_t>(size);
  // Reading goes through the file; only a writing operation, which moves blocks within
  // the tape, maps it. An empty tape has nothing to map.
  if (image->size == 0 || !access.mapped) return Success();
  if (!plat::CreateMapping(image->file, true, &image->mapping)) return openError;
  if (!plat::MapView(image->mapping, true, &image->view)) return openError;
  return Success();
}

}  // namespace

Status ListTape(TapeWindow& tape, TapeListing* listing) {
  // One reading of the clock for the whole open: every entry shares it.
  OX_TRY(StartTapeListing(listing, CurrentDosDateTime(), tape.size()));
  OX_TRY(tape.Open());
  OX_TRY(ScanTapeBlocks(tape, 0, listing));
  return FinishTapeListing(listing);
}

Status ReadDataBlock(TapeImage* image, const TapeEntry& entry, const uint8_t** block) {
  *block = image->tape.At(entry.dataAt + 2ULL, entry.dataLength + 2u);
  return *block ? Success() : HostCode(kHostERead);
}

Status OpenTapeImage(const char* archiveName, const TapeAccess& access, TapeImage** opened) {
  *opened = nullptr;
  TapeImage* image = New<TapeImage>();
  Status status = image ? OpenAndMap(archiveName, access, image) : OutOfMemory();
  if (status.ok()) {
    image->tape = image->view ? TapeWindow(image->view, image->size) : TapeWindow(image->file, image->size);
    status = ListTape(image->tape, &image->listing);
  }
  if (status.failed()) {
    // The open's own failure is the one reported; a release failing after it adds nothing.
    if (image) (void)CloseTapeImage(image);
    return status;
  }
  FillListedRecord(image->archiveName, "", 0, 0, 0, &image->record);
  *opened = image;
  return Success();
}

Status CloseTapeImage(TapeImage* image) {
  bool failed = false;
  if (image->view && !plat::UnmapView(image->mapping, image->view)) failed = true;
  if (image->mapping != plat::kNoHandle && !plat::CloseMapping(image->mapping)) failed = true;
  if (image->file != plat::kNoHandle && !plat::CloseFile(image->file)) failed = true;
  Delete(image);
  return failed ? HostCode(kHostEClose) : Success();
}

}  // namespace ox::tape
