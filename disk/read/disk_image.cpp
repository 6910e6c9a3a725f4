#include "disk/read/disk_image.h"

#include <cstring>

#include "common/base/alloc.h"
#include "common/base/bytes.h"
#include "common/base/dos_time.h"
#include "common/host/host_boundary.h"
#include "common/settings/settings.h"
#include "common/text/text_forms.h"
#include "disk/tree/directory_tree.h"
#include "disk/tree/entry_listing.h"
#include "disk/tree/tree_node.h"

namespace ox::disk {

namespace {

Status OpenImageFile(DiskImage* image, const char* archiveName, const DiskSettings& settings) {
  if (!PathFits(archiveName)) return PathTooLongForOpen();
  strcpy(image->archivePath, archiveName);
  if (!Utf8ToAnsi(archiveName, image->archiveName, sizeof image->archiveName)) return OutOfMemory();
  if (!plat::OpenFile(archiveName, plat::kAccessRead, plat::kShareRead, plat::Disposition::kOpenExisting, 0,
                      &image->file))
    return HostCode(kHostEOpen);
  uint64_t size;
  if (!plat::GetFileSize(image->file, &size) || size >= 0x80000000ULL) return HostCode(kHostEOpen);
  if (size > kMaxImageSize) return HostCode(kHostUnknownFormat);
  if (!plat::CreateMapping(image->file, false, &image->mapping) ||
      !plat::MapView(image->mapping, false, &image->view))
    return HostCode(kHostEOpen);
  OX_TRY(OpenVolume(&image->volume, image->view, static_cast<uint32_t>(size), true));
  OX_TRY(BuildDirectoryTree(settings.DirStructViewMode, &image->volume, &image->tree));
  TreeNode* start = ListingRoot(image->tree.root, settings.DirStructViewMode);
  OX_TRY(NumberDuplicates(start->children, settings.Naming, settings.DirStructViewMode));
  return BuildEntryList(start->children, "", settings.Naming, settings.DirStructViewMode, &image->listing);
}

}  // namespace

Status OpenArchive(const char* archiveName, const DiskSettings& settings, DiskImage** opened) {
  *opened = nullptr;
  auto* image = static_cast<DiskImage*>(AllocateZeroed(sizeof(DiskImage)));
  if (!image) return OutOfMemory();
  new (&image->listing) DiskListing();
  image->file = plat::kNoHandle;
  image->mapping = plat::kNoHandle;
  Status s = OpenImageFile(image, archiveName, settings);
  if (s.failed()) {
    // The open's own failure is the one reported; a release failing after it adds nothing.
    (void)CloseArchive(image);
    return s;
  }
  image->current = 0;
  *opened = image;
  return Success();
}

Status PrepareHeader(DiskImage* image, host::HeaderRecord* prepared) {
  if (static_cast<uint32_t>(image->current) >= image->listing.entries.count()) return HostCode(kHostEndArchive);
  FillHeaderRecord(image->listing.entries[static_cast<uint32_t>(image->current)], image->archiveName, prepared);
  host::ToHostConventions(prepared);
  return Success();
}

Status ReadHeader(DiskImage* image, host::HeaderRecord* record) {
  host::HeaderRecord prepared;
  OX_TRY(PrepareHeader(image, &prepared));
  host::CopyHeaderToHost(prepared, record);
  return Success();
}

namespace {

// Writes an extracted file and gives it the entry's date and time.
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
    // A date that cannot be converted leaves the time the system set.
    if (DosDateTimeToUtcFileTime(dosDateTime, &fileTime)) plat::SetFileLastWriteTime(file, fileTime);
  }
  if (!plat::CloseFile(file) && result == kHostSuccess) result = kHostEClose;
  return result == kHostSuccess ? Success() : HostCode(result);
}

}  // namespace

ProcessOutcome ProcessFile(DiskImage* image, int32_t operation, const char* destPath, const char* destName) {
  // A call with no entry left is outside the host's protocol; nothing past the list is read.
  if (static_cast<uint32_t>(image->current) >= image->listing.entries.count())
    return Processed(HostCode(kHostEndArchive));
  const TreeNode* node = image->listing.entries[static_cast<uint32_t>(image->current)].node;
  image->current += 1;
  if (operation == host::kSkip || node->isDirectory) return Processed(Success());
  if (destPath) return DestPathRefused();
  const uint8_t* e = node->entry;
  int32_t first = ReadU32(e + entry::kBodyLength) ? static_cast<int32_t>(ReadU16(e + entry::kFirstSector) & kFatValueMask) : -1;
  ChainReader reader;
  Status s = OpenChain(&reader, &image->volume, first, false);
  if (s.failed()) return Processed(s);
  HeapBlock<uint8_t> data(static_cast<uint8_t*>(Allocate(reader.length)));
  if (!data) return Processed(OutOfMemory());
  ReadChain(&reader, data.get(), reader.length);
  if (operation != host::kExtract) return Processed(Success());
  return Processed(WriteExtracted(destName, data.get(), reader.length, ReadU32(e + entry::kDateTime)));
}

Status CloseArchive(DiskImage* image) {
  FreeDirectoryTree(&image->tree);
  bool ok = true;
  if (image->view) ok = plat::UnmapView(image->mapping, image->view) && ok;
  if (image->mapping != plat::kNoHandle) ok = plat::CloseMapping(image->mapping) && ok;
  if (image->file != plat::kNoHandle) ok = plat::CloseFile(image->file) && ok;
  image->listing.~DiskListing();
  Release(image);
  return ok ? Success() : HostCode(kHostEClose);
}

}  // namespace ox::disk
