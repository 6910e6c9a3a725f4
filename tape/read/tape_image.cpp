/*
 * Opens and lists tape images. OpenTapeImage allocates the image, opens the file within the size
 * limit, wraps it in a TapeWindow and runs ListTape, releasing everything if any step fails.
 * ListHeldTape does the same over a handle a write keeps, without owning it. ListTape finds the
 * format, starts the listing with one clock reading, scans every block from the format's first
 * block and finishes the listing.
 */
#include "tape/read/tape_image.h"

#include <cstring>

#include "common/base/alloc.h"
#include "common/base/dos_time.h"
#include "common/listing/listed_record.h"
#include "common/text/utf.h"

namespace ox::tape {

namespace {

Status OpenFile(const char* path, const TapeAccess& access, TapeImage* image) {
  const Status openError = HostCode(kHostEOpen);
  if (!PathFits(path)) return PathTooLongForOpen();
  // The copy into archiveName comes only after the PathFits test.
  strcpy(image->archiveName, path);
  if (!plat::OpenFile(path, access.fileAccess, access.share, plat::Disposition::kOpenExisting, plat::kHintNone,
                      &image->file))
    return openError;
  uint64_t size;
  // Sizes of 2 GiB or more are refused, so the 32-bit cast below keeps the value; a handle already
  // opened stays in the image for CloseTapeImage.
  if (!plat::GetFileSize(image->file, &size) || size >= kMaxImageBytes) return openError;
  image->size = static_cast<uint32_t>(size);
  return Success();
}

}  // namespace

Status ListTape(TapeWindow& tape, const NamingMode& naming, TapeListing* listing, bool checking) {
  OX_TRY(tape.Open());
  const TapeFormat* format;
  OX_TRY(FindTapeFormat(tape, &format));
  listing->checking = checking;
  // One reading of the clock for the whole open: every entry shares it.
  OX_TRY(StartTapeListing(listing, *format, naming, CurrentDosDateTime(), tape.size()));
  OX_TRY(ScanTapeBlocks(tape, format->firstBlock, 0, listing));
  return FinishTapeListing(listing);
}

Status ReadDataBlock(TapeImage* image, const TapeEntry& entry, const uint8_t** block) {
  // The 2 extra bytes are the flag and the checksum around the data: a dataLength of 17 fetches 19
  // bytes, and Fetch grows the window when needed.
  return image->tape.Fetch(entry.dataAt, entry.dataLength + 2u, block);
}

Status OpenTapeImage(const char* archiveName, const TapeAccess& access, const NamingMode& naming,
                     TapeImage** opened) {
  *opened = nullptr;
  TapeImage* image = New<TapeImage>();
  Status status = image ? OpenFile(archiveName, access, image) : OutOfMemory();
  if (status.ok()) {
    // The window is built only after OpenFile has set the handle and size; ListTape's Open then
    // allocates its buffer.
    image->tape = TapeWindow(image->file, image->size);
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

Status ListHeldTape(const char* archiveName, plat::Handle file, uint64_t size, const NamingMode& naming,
                    bool checking, TapeImage* image) {
  if (!PathFits(archiveName)) return PathTooLongForOpen();
  if (size >= kMaxImageBytes) return HostCode(kHostEOpen);
  strcpy(image->archiveName, archiveName);
  image->file = file;
  // With ownsFile false, CloseTapeImage leaves the writer's handle open.
  image->ownsFile = false;
  image->size = static_cast<uint32_t>(size);
  image->tape = TapeWindow(file, image->size);
  OX_TRY(ListTape(image->tape, naming, &image->listing, checking));
  FillListedRecord(image->archiveName, "", 0, 0, 0, &image->record);
  return Success();
}

Status CloseTapeImage(TapeImage* image) {
  // A failed close is reported as kHostEClose, but the image is freed either way.
  const bool failed = image->ownsFile && image->file != plat::kNoHandle && !plat::CloseFile(image->file);
  Delete(image);
  return failed ? HostCode(kHostEClose) : Success();
}

}  // namespace ox::tape
