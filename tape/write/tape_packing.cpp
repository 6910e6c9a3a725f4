#include "tape/write/tape_packing.h"

#include <cstring>

#include "common/alloc.h"
#include "common/bytes.h"
#include "common/entry_array.h"
#include "common/naming.h"
#include "common/text_forms.h"
#include "platform/file.h"
#include "tape/read/entry_name.h"
#include "tape/format/tape_format.h"
#include "tape/read/tape_image.h"
#include "tape/plugin/tape_module.h"
#include "tape/read/tape_reading.h"

namespace ox::tape {

namespace {

// Closes a file when it goes out of scope; the close's result does not matter to the caller.
struct FileCloser {
  plat::Handle file = plat::kNoHandle;
  ~FileCloser() {
    if (file != plat::kNoHandle) plat::CloseFile(file);
  }
};

// An entry an append promises: a header block or not, and the data block's body length.
struct Promised {
  uint32_t length;
  uint32_t header;
};

bool WriteAll(plat::Handle file, const uint8_t* bytes, uint32_t count) {
  uint32_t done = 0;
  return plat::WriteFile(file, bytes, count, &done) && done == count;
}

// Appends one file of the add list at the end of the image.
Status AppendFile(plat::Handle image, const char* name, EntryArray<Promised>* promised) {
  const char* cut = strrchr(name, '\\');
  const char* path = cut ? cut + 1 : name;
  if (!*path) return Success();  // a directory: a tape has none
  // The name is a path; the header is named from it as the ANSI exports pass it.
  ImageName named;
  OX_TRY(named.Take(path, strlen(path)));
  const char* part = named.text();
  const uint32_t partLength = static_cast<uint32_t>(named.length());

  FileCloser source;
  uint64_t size;
  if (!plat::OpenFile(name, plat::kAccessRead, plat::kShareRead, plat::Disposition::kOpenExisting,
                      plat::kHintSequential, &source.file) ||
      !plat::GetFileSize(source.file, &size))
    return HostCode(kHostEOpen);
  if (size > kMaxFileBytes) return ShownMessage("Files can not exceed 65533 bytes in size");
  const uint32_t s = static_cast<uint32_t>(size);

  if (!IsHeaderlessName(part, partLength)) {
    uint8_t block[kHeaderBlockBytes];
    WriteU16(block, kHeaderBlockLength);
    block[2] = kHeaderFlag;
    ZxHeader header = {};
    header.type = 3;
    header.length = static_cast<uint16_t>(s);
    ParseFileName(part, partLength, Module().naming, &header, nullptr);
    WriteZxHeader(block + 3, header);
    PutTapeSum(block + 2, 1 + kZxHeaderBytes);
    if (!WriteAll(image, block, sizeof block)) return HostCode(kHostEWrite);
  }

  HeapBlock<uint8_t> data(static_cast<uint8_t*>(Allocate(s + 4)));
  if (!data) return OutOfMemory();
  uint8_t* bytes = data.get();
  WriteU16(bytes, static_cast<uint16_t>(s + 2));
  bytes[2] = kDataFlag;
  // A source that shrinks while it is read must not become a block of stale bytes.
  uint32_t got = 0;
  if (!plat::ReadFile(source.file, bytes + 3, s, &got) || got != s) return HostCode(kHostERead);
  PutTapeSum(bytes + 2, s + 1);
  if (!WriteAll(image, bytes, s + 4)) return HostCode(kHostEWrite);
  Promised* entry;
  OX_TRY(promised->Append(&entry));
  *entry = Promised{s, IsHeaderlessName(part, partLength) ? 0u : 1u};
  return Success();
}

Status AppendFiles(plat::Handle image, uint64_t startSize, const char* srcPath, const char* addList,
                   EntryArray<Promised>* promised) {
  uint64_t end;
  if (!plat::SeekFile(image, 0, plat::Origin::kEnd, &end) || end != startSize) return HostCode(kHostEOpen);
  if (!plat::ChangeDir(srcPath)) return HostCode(kHostEOpen);
  for (const char* name = addList; name && *name; name += strlen(name) + 1) OX_TRY(AppendFile(image, name, promised));
  return Success();
}

// The file as appended must list, under the current naming, as the earlier entries
// followed by exactly the promised ones before the call may succeed: its own failure, if
// any, or whether it does.
Status CheckExtended(plat::Handle image, uint32_t earlier, const EntryArray<Promised>& promised) {
  uint64_t size;
  if (!plat::GetFileSize(image, &size) || size >= kMaxImageBytes) return HostCode(kHostEOpen);
  TapeWindow tape(image, static_cast<uint32_t>(size));
  TapeListing listing;
  OX_TRY(ListTape(tape, &listing));
  if (listing.entries.count() != earlier + promised.count()) return HostCode(kHostBadData);
  for (uint32_t i = 0; i < promised.count(); ++i) {
    const TapeEntry& e = listing.entries[earlier + i];
    if ((e.headerAt != kNoBlock) != (promised[i].header != 0) || e.dataAt == kNoBlock ||
        e.dataLength != promised[i].length)
      return HostCode(kHostBadData);
  }
  return Success();
}

}  // namespace

Status TestWholeTape(const char* packedFile, uint32_t* entries) {
  TapeImage* image = nullptr;
  OX_TRY(OpenTapeImage(packedFile, kReadAccess, &image));
  if (entries) *entries = image->count();
  Status status = Success();
  while (status.ok() && CurrentTapeRecord(image))
    status = ProcessTapeEntry(image, host::kTest, nullptr, nullptr).status;
  // Nothing was written through this read-only image: a failed release loses nothing.
  (void)CloseTapeImage(image);
  return status;
}

Status PackTapeFiles(const char* packedFile, const char* subPath, const char* srcPath, const char* addList,
                     int32_t flags) {
  (void)subPath;
  (void)flags;
  const uint32_t exclusive = plat::kAccessRead | plat::kAccessWrite;
  FileCloser image;
  uint32_t earlier = 0;
  if (!plat::OpenFile(packedFile, exclusive, plat::kShareNone, plat::Disposition::kOpenAlways, plat::kHintNone,
                      &image.file))
    return HostCode(kHostEOpen);
  if (plat::LastError() == plat::kErrAlreadyExists) {
    // A damaged tape is never extended: test it whole before anything is written.
    plat::CloseFile(image.file);
    image.file = plat::kNoHandle;
    OX_TRY(TestWholeTape(packedFile, &earlier));
    if (!plat::OpenFile(packedFile, exclusive, plat::kShareNone, plat::Disposition::kOpenExisting, plat::kHintNone,
                        &image.file))
      return HostCode(kHostEOpen);
  }
  uint64_t startSize;
  if (!plat::GetFileSize(image.file, &startSize) || startSize >= kMaxImageBytes) return HostCode(kHostEOpen);
  EntryArray<Promised> promised;
  Status status = AppendFiles(image.file, startSize, srcPath, addList, &promised);
  if (status.ok()) status = CheckExtended(image.file, earlier, promised);
  if (status.failed()) {
    // Undo: everything this call appended goes again.
    plat::SeekFile(image.file, static_cast<int64_t>(startSize), plat::Origin::kBegin, nullptr);
    plat::TruncateFile(image.file);
  }
  return status;
}

}  // namespace ox::tape
