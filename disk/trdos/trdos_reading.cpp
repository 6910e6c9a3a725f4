#include "disk/trdos/trdos_reading.h"

#include <cstring>

#include "common/base/alloc.h"
#include "common/base/dos_time.h"
#include "common/host/host_boundary.h"
#include "common/listing/listed_record.h"
#include "common/text/text_forms.h"
#include "disk/read/extracted_file.h"

namespace ox::disk::trdos {

namespace {

// Every entry carries the image file's time; a file whose time DOS dates cannot hold
// gets the time of the open, as an entry without a date of its own would.
uint32_t ImageDosTime(plat::Handle file) {
  uint64_t written;
  uint32_t dos;
  if (plat::GetFileLastWriteTime(file, &written) && UtcFileTimeToDosDateTime(written, &dos)) return dos;
  return CurrentDosDateTime();
}

Status ListImage(TrdosImage* image, TrdosKind kind, const NamingMode& naming) {
  OX_TRY(ReadCatalog(kind, image->mapped.view, image->mapped.size, &image->catalog));
  OX_TRY(ListTrdos(image->catalog, naming, &image->listing));
  image->dosTime = ImageDosTime(image->mapped.file);
  image->hostTime = host::ToHostFileTime(image->dosTime);
  char ansiName[host::kNameField];
  if (!Utf8ToAnsi(image->archivePath, ansiName, sizeof ansiName)) return OutOfMemory();
  // Filled whole once; each entry rewrites only what differs.
  FillListedRecord(ansiName, "", 0, 0, 0, &image->record);
  return Success();
}

}  // namespace

Status OpenTrdosImage(const MappedImage& mapped, TrdosKind kind, const char* archivePath, const NamingMode& naming,
                      TrdosImage** opened) {
  *opened = nullptr;
  TrdosImage* image = New<TrdosImage>();
  if (!image) {
    MappedImage unused = mapped;
    (void)UnmapImage(&unused);  // the failure to report is memory's
    return OutOfMemory();
  }
  image->mapped = mapped;
  strcpy(image->archivePath, archivePath);
  Status s = ListImage(image, kind, naming);
  if (s.failed()) {
    // The open's own failure is the one reported; a release failing after it adds nothing.
    (void)CloseTrdosImage(image);
    return s;
  }
  *opened = image;
  return Success();
}

Status TrdosHostRecord(TrdosImage* image, const host::HeaderRecord** record) {
  if (image->current >= image->listing.count) return HostCode(kHostEndArchive);
  const TrdosListed& listed = image->listing.entries[image->current];
  // Every entry has the one time, converted at the open.
  RefillListedRecord(listed.name, listed.nameLength, listed.extent.bytes, 0, 0, &image->record);
  host::ToHostConventions(&image->record);
  image->record.fileTime = image->hostTime;
  *record = &image->record;
  return Success();
}

ProcessOutcome ProcessTrdosEntry(TrdosImage* image, int32_t operation, const char* destPath, const char* destName) {
  // Outside the host's order there may be no entry left: nothing beyond the list is read.
  if (image->current >= image->listing.count) return Processed(HostCode(kHostEndArchive));
  const TrdosListed& listed = image->listing.entries[image->current++];
  if (operation == host::kSkip) return Processed(Success());
  if (destPath) return DestPathRefused();
  if (listed.extent.broken) return Processed(HostCode(kHostBadData));
  if (operation != host::kExtract)
    return Processed(image->catalog.checksumSound ? Success() : HostCode(kHostBadData));
  const uint8_t* data = image->mapped.view + listed.entry->dataAt;
  return Processed(WriteExtracted(destName, data, listed.extent.bytes, image->dosTime));
}

Status CloseTrdosImage(TrdosImage* image) {
  const bool ok = UnmapImage(&image->mapped);
  Delete(image);
  return ok ? Success() : HostCode(kHostEClose);
}

}  // namespace ox::disk::trdos
