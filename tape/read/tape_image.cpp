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
  if (image->size == 0) return Success();  // an empty tape has nothing to map
  if (!plat::CreateMapping(image->file, access.writablePages, &image->mapping)) return openError;
  if (!plat::MapView(image->mapping, access.writableView, &image->view)) return openError;
  return Success();
}

}  // namespace

Status ListTapeBytes(const uint8_t* bytes, uint32_t size, TapeListing* listing) {
  // One reading of the clock for the whole open: every entry shares it.
  OX_TRY(StartTapeListing(listing, CurrentDosDateTime(), size));
  OX_TRY(ScanTapeBlocks(bytes, size, 0, listing));
  return FinishTapeListing(listing);
}

Status OpenTapeImage(const char* archiveName, const TapeAccess& access, TapeImage** opened) {
  *opened = nullptr;
  TapeImage* image = New<TapeImage>();
  Status status = image ? OpenAndMap(archiveName, access, image) : OutOfMemory();
  if (status.ok()) status = ListTapeBytes(image->view, image->size, &image->listing);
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
