/*
 * Opens an image file for reading, checks its size and maps it whole and read-only. MapImage
 * clears the record, runs the steps in order and, on any failure, hands what was acquired to
 * UnmapImage, which releases view, mapping and file in reverse order and clears the record.
 */
#include "disk/read/mapped_image.h"

#include "common/text/utf.h"
#include "disk/image/layout.h"

namespace ox::disk {

namespace {

Status Map(const char* path, MappedImage* image) {
  if (!PathFits(path)) return PathTooLongForOpen();
  if (!plat::OpenFile(path, plat::kAccessRead, plat::kShareRead, plat::Disposition::kOpenExisting, 0, &image->file))
    return HostCode(kHostEOpen);
  uint64_t size;
  // Sizes of 2 GiB or more are refused before the format limit is checked, so the narrowing to 32
  // bits below keeps every bit.
  if (!plat::GetFileSize(image->file, &size) || size >= 0x80000000ULL) return HostCode(kHostEOpen);
  if (size > kMaxImageSize) return HostCode(kHostUnknownFormat);
  image->size = static_cast<uint32_t>(size);
  if (!plat::CreateMapping(image->file, false, &image->mapping) || !plat::MapView(image->mapping, false, &image->view))
    return HostCode(kHostEOpen);
  return Success();
}

}  // namespace

Status MapImage(const char* path, MappedImage* image) {
  *image = MappedImage{};
  Status s = Map(path, image);
  // The open's own failure is the one reported; a release failing after it adds nothing.
  if (s.failed()) (void)UnmapImage(image);
  return s;
}

bool UnmapImage(MappedImage* image) {
  bool ok = true;
  // Each release call runs before `&& ok` is tested, so one failed release never skips the ones
  // after it.
  if (image->view) ok = plat::UnmapView(image->mapping, image->view) && ok;
  if (image->mapping != plat::kNoHandle) ok = plat::CloseMapping(image->mapping) && ok;
  if (image->file != plat::kNoHandle) ok = plat::CloseFile(image->file) && ok;
  *image = MappedImage{};
  return ok;
}

}  // namespace ox::disk
