/*
 * Adds PC files to a TRD disk or an SCL archive in two phases. First each named file is checked
 * against the room left and copied whole into Additions. Only after every file was taken does the
 * image change: records and sectors are appended to the disk, or headers and data to the archive.
 * The catalog read beforehand fixes where the new records and sectors go. The old listing's keys
 * are collected first, so that CheckTrdosWrite can confirm the result lists the old files followed
 * by the new ones.
 */
#include "disk/trdos/trdos_adding.h"

#include <cstring>

#include "common/base/alloc.h"
#include "common/base/growable_array.h"
#include "common/text/text_forms.h"
#include "disk/trdos/trdos_new_image.h"
#include "disk/trdos/trdos_promise.h"
#include "disk/trdos/trdos_record.h"
#include "disk/trdos/trdos_stamps.h"
#include "disk/trdos/trdos_writable.h"
#include "disk/write/source_file.h"
#include "platform/file.h"

namespace ox::disk::trdos {

namespace {

constexpr const char* kNoFolders = "TR-DOS disks have no folders";

// The files to add, taken whole before the image changes: their records and their
// sectors one after another.
class Additions {
 public:
  uint32_t count() const { return count_; }
  uint32_t sectors() const { return sectors_; }
  const uint8_t* record(uint32_t i) const { return records_[i]; }
  const uint8_t* data() const { return data_.data(); }

  // The buffer grows to at least double its capacity, so repeated takes are amortised; the fixed
  // record array is bounded by TakeFile's entry check, since room.entries is at most 255.
  Status Take(const TrdosRecord& r) {
    const uint32_t bytes = r.sectors * kSectorBytes;
    if (data_.capacity() - data_.count() < bytes) {
      const uint64_t need = static_cast<uint64_t>(data_.count()) + bytes;
      const uint64_t doubled = 2ULL * data_.capacity();
      // Every file added is at most 255 sectors, and the files at most 255: far below 4 GiB.
      OX_TRY(data_.Resize(static_cast<uint32_t>(need > doubled ? need : doubled)));
    }
    StoreSectors(r, data_.PushRun(bytes));
    memcpy(records_[count_++], r.record, record::kArchiveBytes);
    sectors_ += r.sectors;
    return Success();
  }

 private:
  // Room for 255 records, the most an archive holds; a disk's 128 fits below it.
  uint8_t records_[kSclMaxEntries][record::kArchiveBytes];
  uint32_t count_ = 0;
  uint32_t sectors_ = 0;
  GrowableArray<uint8_t> data_;
};

// What the image can still take.
struct Room {
  bool disk;
  uint32_t listed;  // records already in the catalog
  // Records that may still be added: 128 or 255, less those already listed.
  uint32_t entries;
  // Free sectors left on a disk; unlimited for an archive.
  uint32_t sectors;
};

Status TakeFile(const char* name, const NamingMode& naming, const Room& room, Additions* additions) {
  const size_t length = strlen(name);
  // A name that does not exist gives invalid attributes and is not taken for a folder here;
  // opening it then fails below.
  const uint32_t attributes = plat::GetAttributes(name);
  if (strchr(name, '\\') || (attributes != plat::kInvalidAttributes && (attributes & plat::kAttrDirectory)))
    return ShownMessage(kNoFolders);
  if (additions->count() == room.entries)
    return ShownMessage(room.disk ? "The disk catalog is full (128 files)" : "The archive is full (255 files)");
  ImageName component;
  OX_TRY(component.Take(name, length));
  SourceFile source;
  OX_TRY(source.Open(name));
  TrdosRecord r;
  OX_TRY(MapPcFile(component.text(), component.length(), source.data(), source.size(), naming, &r));
  // Sectors already taken are counted, so the whole batch must fit in the free space, not each
  // file on its own.
  if (r.sectors > room.sectors - additions->sectors()) return ShownMessage("Not enough free space on the disk");
  // A disk's first record is its first bytes, where the archive signature is looked for.
  if (room.disk && room.listed + additions->count() == 0 &&
      memcmp(r.record, kSclSignature, kSclSignatureBytes) == 0)
    return ShownMessage("A disk's first file cannot be named SINCLAIR: the disk would read as an SCL archive");
  return additions->Take(r);
}

// New records after the last one, their sectors after the last used sector.
Status PutOnDisk(WritableImage& image, const TrdosCatalog& catalog, const Additions& additions) {
  const uint32_t end = catalog.usedSectors + additions.sectors();
  const uint32_t geometry = catalog.geometry, count = catalog.count + additions.count();
  // The image grows only when the new sectors run past its end; the room check keeps that end
  // within the geometry.
  if (static_cast<uint64_t>(end) * kSectorBytes > image.size()) OX_TRY(image.Resize(end * kSectorBytes));
  uint8_t* bytes = image.bytes();
  uint32_t at = catalog.usedSectors;
  for (uint32_t i = 0; i < additions.count(); ++i) {
    uint8_t* r = bytes + (catalog.count + i) * record::kDiskBytes;
    memcpy(r, additions.record(i), record::kArchiveBytes);
    // The logical sector is split into sector and track: at = 37 gives sector 5 on track 2.
    r[record::kFirstSector] = static_cast<uint8_t>(at % kSectorsPerTrack);
    r[record::kFirstTrack] = static_cast<uint8_t>(at / kSectorsPerTrack);
    at += additions.record(i)[record::kSectors];
  }
  if (additions.sectors())
    memcpy(bytes + static_cast<uint64_t>(catalog.usedSectors) * kSectorBytes, additions.data(),
           static_cast<uint64_t>(additions.sectors()) * kSectorBytes);
  // Stale bytes behind the old end of the catalog must not become files.
  if (count < kCatalogEntries) bytes[count * record::kDiskBytes] = kEndOfCatalog;
  bytes[info::kFileCount] = static_cast<uint8_t>(count);
  SetFirstFree(bytes, end, geometry);
  return Success();
}

// New headers after the last one, their data after the last data, a new checksum.
Status PutInArchive(WritableImage& image, const TrdosCatalog& catalog, const Additions& additions) {
  const uint32_t headers = additions.count() * record::kArchiveBytes;
  const uint64_t data = static_cast<uint64_t>(additions.sectors()) * kSectorBytes;
  const uint32_t oldSize = image.size();
  const uint64_t size = oldSize + headers + data;
  OX_TRY(image.Resize(static_cast<uint32_t>(size)));
  uint8_t* bytes = image.bytes();
  const uint32_t oldHeadersEnd = kSclHeaders + catalog.count * record::kArchiveBytes;
  const uint32_t oldDataEnd = oldSize - kSclChecksumBytes;
  // The old data moves up by the new headers' size, over where the old checksum sat; the new data
  // then goes right after it.
  memmove(bytes + oldHeadersEnd + headers, bytes + oldHeadersEnd, oldDataEnd - oldHeadersEnd);
  for (uint32_t i = 0; i < additions.count(); ++i)
    memcpy(bytes + oldHeadersEnd + i * record::kArchiveBytes, additions.record(i), record::kArchiveBytes);
  if (data) memcpy(bytes + oldDataEnd + headers, additions.data(), static_cast<size_t>(data));
  bytes[kSclCount] = static_cast<uint8_t>(catalog.count + additions.count());
  StoreSclChecksum(bytes, size);
  return Success();
}

// A disk grows only up to its geometry, and only where no file would seem to read: zeros
// in place of the sectors a cut image lost would hide that it is damaged.
Status CheckDiskGrows(const TrdosCatalog& catalog) {
  if (catalog.size > static_cast<uint64_t>(catalog.geometry) * kSectorBytes)
    return ShownMessage("The image is longer than its disk geometry");
  for (uint32_t i = 0; i < catalog.count; ++i) {
    const CatalogEntry& e = catalog.entries[i];
    // Deleted records are left out: only a live file's sectors must lie within the image.
    if (!e.deleted && e.dataAt + static_cast<uint64_t>(e.sectors) * kSectorBytes > catalog.size)
      return ShownMessage("The image ends inside a file's sectors: it is damaged and is not changed");
  }
  return Success();
}

}  // namespace

Status AddTrdosFiles(WritableImage& image, TrdosKind kind, bool isNew, const char* subPath, const char* srcPath,
                     const char* addList, const NamingMode& naming) {
  if (isNew) {
    OX_TRY(image.AllocateBuffer(EmptyImageBytes(kind)));
    BuildEmptyImage(kind, image.bytes());
  }
  // Leading backslashes are skipped, so an empty sub-path or one made only of backslashes (the
  // root) is accepted.
  const char* sub = subPath;
  while (sub && *sub == '\\') ++sub;
  if (sub && *sub) return ShownMessage(kNoFolders);
  // The catalog, with its 255 entries, is placed on the heap rather than the stack.
  HeapBlock<TrdosCatalog> catalog(static_cast<TrdosCatalog*>(Allocate(sizeof(TrdosCatalog))));
  if (!catalog) return OutOfMemory();
  OX_TRY(ReadWritableCatalog(kind, image.bytes(), image.size(), catalog.get()));
  const bool disk = kind == TrdosKind::kTrd;
  // Checked before anything changes, so a damaged disk is refused as a whole.
  if (disk) OX_TRY(CheckDiskGrows(*catalog));
  TrdosKeys before;
  OX_TRY(before.List(kind, image.bytes(), image.size(), naming));

  Additions additions;
  Room room;
  room.disk = disk;
  room.listed = catalog->count;
  room.entries = (disk ? kCatalogEntries : kSclMaxEntries) - catalog->count;
  // A disk whose records already reach or pass its geometry has no room; without this test the
  // subtraction would wrap.
  room.sectors = !disk ? UINT32_MAX : catalog->usedSectors < catalog->geometry ? catalog->geometry - catalog->usedSectors : 0;
  // Files are then opened by their relative names from the source folder.
  if (srcPath && !plat::ChangeDir(srcPath)) return ShownMessage("Invalid target path");
  for (const char* name = addList; name && *name; name += strlen(name) + 1)
    OX_TRY(TakeFile(name, naming, room, &additions));

  OX_TRY(disk ? PutOnDisk(image, *catalog, additions) : PutInArchive(image, *catalog, additions));
  const ListingChange added{false, additions.count(), 0};
  // Confirms the result lists the old files plus exactly the added count.
  return CheckTrdosWrite(before, kind, image.bytes(), image.size(), naming, added);
}

}  // namespace ox::disk::trdos
