/*
 * Opens an MB-02 disk image from a mapped file, builds its directory tree and the flat entry list,
 * and serves the host's header and process calls through the cursor `current`. OpenMappedArchive
 * takes the mapping over, and every failure releases both the mapping and the image. PrepareHeader
 * reads the entry at the cursor without moving it, while ProcessFile moves it on for each entry.
 * CloseArchive frees the tree, unmaps the file, destroys the listing and releases the image.
 */
#include "disk/read/disk_image.h"

#include <cstring>

#include "common/base/alloc.h"
#include "common/base/bytes.h"
#include "common/host/host_boundary.h"
#include "common/settings/settings.h"
#include "common/text/text_forms.h"
#include "disk/tree/directory_tree.h"
#include "disk/tree/entry_listing.h"
#include "disk/read/extracted_file.h"
#include "disk/tree/tree_node.h"

namespace ox::disk {

namespace {

Status ListImage(DiskImage* image, const char* archiveName, const DiskSettings& settings) {
  strcpy(image->archivePath, archiveName);
  // The ANSI name is cut to fit its field, and a failed conversion is reported as out of memory.
  if (!Utf8ToAnsi(archiveName, image->archiveName, sizeof image->archiveName)) return OutOfMemory();
  OX_TRY(OpenVolume(&image->volume, image->mapped.view, image->mapped.size, true));
  OX_TRY(BuildDirectoryTree(settings.DirStructViewMode, &image->volume, &image->tree));
  // Duplicates are numbered before the listing is built, so the listed names already carry their
  // numbers.
  TreeNode* start = ListingRoot(image->tree.root, settings.DirStructViewMode);
  OX_TRY(NumberDuplicates(start->children, settings.Naming, settings.DirStructViewMode));
  return BuildEntryList(start->children, "", settings.Naming, settings.DirStructViewMode, &image->listing);
}

}  // namespace

Status OpenMappedArchive(const MappedImage& mapped, const char* archiveName, const DiskSettings& settings,
                         DiskImage** opened) {
  *opened = nullptr;
  auto* image = static_cast<DiskImage*>(AllocateZeroed(sizeof(DiskImage)));
  if (!image) {
    // A local copy is unmapped, since the mapping is received as const.
    MappedImage unused = mapped;
    (void)UnmapImage(&unused);  // the failure to report is memory's
    return OutOfMemory();
  }
  // The zeroed block has no constructed listing, so it is built in place here; CloseArchive
  // destroys it explicitly.
  new (&image->listing) DiskListing();
  image->mapped = mapped;
  Status s = ListImage(image, archiveName, settings);
  if (s.failed()) {
    // The open's own failure is the one reported; a release failing after it adds nothing.
    (void)CloseArchive(image);
    return s;
  }
  image->current = 0;
  *opened = image;
  return Success();
}

Status OpenArchive(const char* archiveName, const DiskSettings& settings, DiskImage** opened) {
  *opened = nullptr;
  MappedImage mapped;
  OX_TRY(MapImage(archiveName, &mapped));
  return OpenMappedArchive(mapped, archiveName, settings, opened);
}

Status PrepareHeader(DiskImage* image, host::HeaderRecord* prepared) {
  // The unsigned cast makes a negative cursor fail this bound as well.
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

ProcessOutcome ProcessFile(DiskImage* image, int32_t operation, const char* destPath, const char* destName) {
  // A call with no entry left is outside the host's protocol; nothing past the list is read.
  if (static_cast<uint32_t>(image->current) >= image->listing.entries.count())
    return Processed(HostCode(kHostEndArchive));
  const TreeNode* node = image->listing.entries[static_cast<uint32_t>(image->current)].node;
  // The cursor moves on before any work, so a failed or refused entry still passes to the next
  // one.
  image->current += 1;
  if (operation == host::kSkip || node->isDirectory) return Processed(Success());
  if (destPath) return DestPathRefused();
  const uint8_t* e = node->entry;
  // An empty body gives -1 for its chain; otherwise the first sector is the entry's field masked
  // with kFatValueMask.
  int32_t first = ReadU32(e + entry::kBodyLength) ? static_cast<int32_t>(ReadU16(e + entry::kFirstSector) & kFatValueMask) : -1;
  ChainReader reader;
  Status s = OpenChain(&reader, &image->volume, first, false);
  if (s.failed()) return Processed(s);
  HeapBlock<uint8_t> data(static_cast<uint8_t*>(Allocate(reader.length)));
  if (!data) return Processed(OutOfMemory());
  ReadChain(&reader, data.get(), reader.length);
  // The data is read for every operation that is not a skip, but written out only on extraction.
  if (operation != host::kExtract) return Processed(Success());
  return Processed(WriteExtracted(destName, data.get(), reader.length, ReadU32(e + entry::kDateTime)));
}

Status CloseArchive(DiskImage* image) {
  FreeDirectoryTree(&image->tree);
  const bool ok = UnmapImage(&image->mapped);
  image->listing.~DiskListing();
  Release(image);
  // The image is freed whether or not the unmapping succeeded.
  return ok ? Success() : HostCode(kHostEClose);
}

}  // namespace ox::disk
