/*
 * Passes each reading call to the MB-02 or the TR-DOS handle, as chosen from the mapped content
 * when the image is opened. Only the pointer that matches `kind` is set. The ImageHandle is freed
 * whether the close succeeds or fails.
 */
#include "disk/read/image_handle.h"

#include "common/base/alloc.h"

namespace ox::disk {

namespace {

Status OpenFormat(const MappedImage& mapped, const char* path, const DiskSettings& settings, ImageHandle* handle) {
  switch (handle->kind) {
    case ImageKind::kScl:
      return trdos::OpenTrdosImage(mapped, trdos::TrdosKind::kScl, path, settings.Naming, &handle->trdos);
    case ImageKind::kTrd:
      return trdos::OpenTrdosImage(mapped, trdos::TrdosKind::kTrd, path, settings.Naming, &handle->trdos);
    case ImageKind::kMb02:
      // MB-02 leaves the switch and is opened after it.
      break;
  }
  return OpenMappedArchive(mapped, path, settings, &handle->mb02);
}

}  // namespace

Status OpenImage(const char* path, const DiskSettings& settings, ImageHandle** opened) {
  *opened = nullptr;
  MappedImage mapped;
  OX_TRY(MapImage(path, &mapped));
  // Both format pointers start null, and OpenFormat fills the one for the kind.
  auto* handle = New<ImageHandle>(ImageHandle{KindOfImage(mapped.view, mapped.size), nullptr, nullptr});
  if (!handle) {
    (void)UnmapImage(&mapped);  // the failure to report is memory's
    return OutOfMemory();
  }
  Status s = OpenFormat(mapped, path, settings, handle);
  if (s.failed()) {
    // Only the handle is deleted here; releasing the mapping is left to the format's open, as
    // OpenMappedArchive does when it fails.
    Delete(handle);
    return s;
  }
  *opened = handle;
  return Success();
}

Status PrepareImageHeader(ImageHandle* handle, host::HeaderRecord* prepared) {
  if (handle->kind == ImageKind::kMb02) return PrepareHeader(handle->mb02, prepared);
  const host::HeaderRecord* record;
  OX_TRY(trdos::TrdosHostRecord(handle->trdos, &record));
  *prepared = *record;
  return Success();
}

const char* ImagePath(const ImageHandle* handle) {
  return handle->kind == ImageKind::kMb02 ? handle->mb02->archivePath : handle->trdos->archivePath;
}

ProcessOutcome ProcessImageFile(ImageHandle* handle, int32_t operation, const char* destPath, const char* destName) {
  if (handle->kind == ImageKind::kMb02) return ProcessFile(handle->mb02, operation, destPath, destName);
  return trdos::ProcessTrdosEntry(handle->trdos, operation, destPath, destName);
}

Status CloseImage(ImageHandle* handle) {
  Status s = handle->kind == ImageKind::kMb02 ? CloseArchive(handle->mb02) : trdos::CloseTrdosImage(handle->trdos);
  Delete(handle);
  return s;
}

}  // namespace ox::disk
