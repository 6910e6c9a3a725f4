#include "tape/read/tape_image.h"

#include <cstring>

#include "common/alloc.h"
#include "common/dos_time.h"
#include "common/listed_record.h"

namespace ox::tape {

namespace {

Status OpenAndMap(const char* path, const TapeAccess& access, TapeImage* image) {
  const Status openError = HostCode(kHostEOpen);
  if (strlen(path) + 1 > host::kNameField) return PathTooLongForOpen();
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

Status ListTape(TapeWindow& tape, const NamingMode& naming, TapeListing* listing) {
  OX_TRY(tape.Open());
  const TapeFormat* format;
  OX_TRY(FindTapeFormat(tape, &format));
  // One reading of the clock for the whole open: every entry shares it.
  OX_TRY(StartTapeListing(listing, *format, naming, CurrentDosDateTime(), tape.size()));
  OX_TRY(ScanTapeBlocks(tape, format->firstBlock, 0, listing));
  return FinishTapeListing(listing);
}

Status ReadDataBlock(TapeImage* image, const TapeEntry& entry, const uint8_t** block) {
  return image->tape.Fetch(entry.dataAt, entry.dataLength + 2u, block);
}

Status OpenTapeImage(const char* archiveName, const TapeAccess& access, const NamingMode& naming,
                     TapeImage** opened) {
  *opened = nullptr;
  TapeImage* image = New<TapeImage>();
  Status status = image ? OpenAndMap(archiveName, access, image) : OutOfMemory();
  if (status.ok()) {
    image->tape = image->view ? TapeWindow(image->view, image->size) : TapeWindow(image->file, image->size);
    status = ListTape(image->tape, naming, &image->listing);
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
