#include "tape/write/tape_packing.h"

#include <cstring>

#include "common/alloc.h"
#include "common/bytes.h"
#include "common/entry_array.h"
#include "common/naming.h"
#include "platform/file.h"
#include "tape/read/entry_name.h"
#include "tape/format/tape_format.h"
#include "tape/read/tape_image.h"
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

// Bytes before the data of a block, in the format that frames most.
constexpr uint32_t kMaxFramingBytes = 5;

constexpr const char* kJoinsLoneHeader =
    "The tape ends with a header block without data: a headerless file added after it would become its data";

// An entry an append promises: a header block or not, and the data block's body length.
struct Promised {
  uint32_t length;
  uint32_t header;
};

bool WriteAll(plat::Handle file, const uint8_t* bytes, uint32_t count) {
  uint32_t done = 0;
  return plat::WriteFile(file, bytes, count, &done) && done == count;
}

// Appends one file of the add list at the end of the image, in the tape's format.
Status AppendFile(plat::Handle image, const TapeFormat& format, const NamingMode& naming, const char* name,
                  EntryArray<Promised>* promised) {
  const char* cut = strrchr(name, '\\');
  const char* part = cut ? cut + 1 : name;
  const uint32_t partLength = static_cast<uint32_t>(strlen(part));
  if (partLength == 0) return Success();  // a directory: a tape has none

  FileCloser source;
  uint64_t size;
  if (!plat::OpenFile(name, plat::kAccessRead, plat::kShareRead, plat::Disposition::kOpenExisting,
                      plat::kHintSequential, &source.file) ||
      !plat::GetFileSize(source.file, &size))
    return HostCode(kHostEOpen);
  if (size > kMaxFileBytes) return ShownMessage("Files can not exceed 65533 bytes in size");
  const uint32_t s = static_cast<uint32_t>(size);
  const uint32_t framing = format.framingBytes;
  const bool headerless = IsHeaderlessName(part, partLength);

  if (!headerless) {
    uint8_t block[kMaxFramingBytes + kHeaderBlockLength];
    format.frame(block, kHeaderBlockLength);
    uint8_t* data = block + framing;
    data[0] = kHeaderFlag;
    ZxHeader header = {};
    header.type = 3;
    header.length = static_cast<uint16_t>(s);
    ParseFileName(part, partLength, naming, &header, nullptr);
    WriteZxHeader(data + 1, header);
    PutTapeSum(data, 1 + kZxHeaderBytes);
    if (!WriteAll(image, block, framing + kHeaderBlockLength)) return HostCode(kHostEWrite);
  }

  HeapBlock<uint8_t> block(static_cast<uint8_t*>(Allocate(framing + s + 2)));
  if (!block) return OutOfMemory();
  format.frame(block.get(), s + 2);
  uint8_t* data = block.get() + framing;
  data[0] = kDataFlag;
  // A source that shrinks while it is read must not become a block of stale bytes.
  uint32_t got = 0;
  if (!plat::ReadFile(source.file, data + 1, s, &got) || got != s) return HostCode(kHostERead);
  PutTapeSum(data, s + 1);
  if (!WriteAll(image, block.get(), framing + s + 2)) return HostCode(kHostEWrite);
  Promised* entry;
  OX_TRY(promised->Append(&entry));
  *entry = Promised{s, headerless ? 0u : 1u};
  return Success();
}

Status AppendFiles(plat::Handle image, const TapeFormat& format, const NamingMode& naming, uint64_t startSize,
                   const char* srcPath, const char* addList, EntryArray<Promised>* promised) {
  uint64_t end;
  if (!plat::SeekFile(image, 0, plat::Origin::kEnd, &end) || end != startSize) return HostCode(kHostEOpen);
  // A new tape of the archival format begins with its own header.
  if (startSize == 0 && format.fileHeaderBytes && !WriteAll(image, format.fileHeader, format.fileHeaderBytes))
    return HostCode(kHostEWrite);
  if (!plat::ChangeDir(srcPath)) return HostCode(kHostEOpen);
  for (const char* name = addList; name && *name; name += strlen(name) + 1)
    OX_TRY(AppendFile(image, format, naming, name, promised));
  return Success();
}

// The file as appended must list as the earlier entries followed by exactly the promised
// ones before the call may succeed: the listing's own failure, if any, or whether it does.
// Only a header without data at the end of the tape, which a headerless file would join,
// can make it list otherwise.
Status CheckExtended(plat::Handle image, const NamingMode& naming, uint32_t earlier,
                     const EntryArray<Promised>& promised) {
  uint64_t size;
  if (!plat::GetFileSize(image, &size) || size >= kMaxImageBytes) return HostCode(kHostEOpen);
  TapeWindow tape(image, static_cast<uint32_t>(size));
  TapeListing listing;
  OX_TRY(ListTape(tape, naming, &listing));
  bool same = listing.entries.count() == earlier + promised.count();
  for (uint32_t i = 0; same && i < promised.count(); ++i) {
    const TapeEntry& e = listing.entries[earlier + i];
    same = (e.headerAt != kNoBlock) == (promised[i].header != 0) && e.dataAt != kNoBlock &&
           e.dataLength == promised[i].length;
  }
  return same ? Success() : ShownMessage(kJoinsLoneHeader);
}

}  // namespace

Status TestWholeTape(const char* packedFile, const NamingMode& naming, uint32_t* entries,
                     const TapeFormat** format) {
  TapeImage* image = nullptr;
  OX_TRY(OpenTapeImage(packedFile, kReadAccess, naming, &image));
  if (entries) *entries = image->count();
  if (format) *format = image->listing.format;
  Status status = Success();
  while (status.ok() && CurrentTapeRecord(image))
    status = ProcessTapeEntry(image, host::kTest, nullptr, nullptr).status;
  // Nothing was written through this read-only image: a failed release loses nothing.
  (void)CloseTapeImage(image);
  return status;
}

Status PackTapeFiles(const char* packedFile, const char* subPath, const char* srcPath, const char* addList,
                     int32_t flags, const NamingMode& naming) {
  (void)subPath;
  (void)flags;
  const uint32_t exclusive = plat::kAccessRead | plat::kAccessWrite;
  FileCloser image;
  uint32_t earlier = 0;
  const TapeFormat* format = &TapFormat();
  if (!plat::OpenFile(packedFile, exclusive, plat::kShareNone, plat::Disposition::kOpenAlways, plat::kHintNone,
                      &image.file))
    return HostCode(kHostEOpen);
  if (plat::LastError() == plat::kErrAlreadyExists) {
    // A damaged tape is never extended: test it whole before anything is written.
    plat::CloseFile(image.file);
    image.file = plat::kNoHandle;
    OX_TRY(TestWholeTape(packedFile, naming, &earlier, &format));
    if (!plat::OpenFile(packedFile, exclusive, plat::kShareNone, plat::Disposition::kOpenExisting, plat::kHintNone,
                        &image.file))
      return HostCode(kHostEOpen);
  }
  uint64_t startSize;
  if (!plat::GetFileSize(image.file, &startSize) || startSize >= kMaxImageBytes) return HostCode(kHostEOpen);
  // An empty file takes the format its name asks for.
  if (startSize == 0) format = NamesArchivalTape(packedFile) ? &TzxFormat() : &TapFormat();
  EntryArray<Promised> promised;
  Status status = AppendFiles(image.file, *format, naming, startSize, srcPath, addList, &promised);
  if (status.ok()) status = CheckExtended(image.file, naming, earlier, promised);
  if (status.failed()) {
    // Undo: everything this call appended goes again.
    plat::SeekFile(image.file, static_cast<int64_t>(startSize), plat::Origin::kBegin, nullptr);
    plat::TruncateFile(image.file);
  }
  return status;
}

}  // namespace ox::tape
