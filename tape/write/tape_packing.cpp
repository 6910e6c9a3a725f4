#include "tape/write/tape_packing.h"

#include <cstring>

#include "common/base/alloc.h"
#include "common/base/bytes.h"
#include "common/listing/entry_array.h"
#include "common/naming/naming.h"
#include "common/base/dos_time.h"
#include "common/writing/replacing_write.h"
#include "common/text/text_forms.h"
#include "platform/file.h"
#include "tape/read/entry_name.h"
#include "tape/format/tape_format.h"
#include "tape/read/tape_image.h"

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

// Appends one file of the add list at the end of the image, in the tape's format.
Status AppendFile(ReplacingWrite& image, const TapeFormat& format, const NamingMode& naming, const char* name,
                  EntryArray<Promised>* promised) {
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
    OX_TRY(image.Write(block, framing + kHeaderBlockLength));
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
  OX_TRY(image.Write(block.get(), framing + s + 2));
  Promised* entry;
  OX_TRY(promised->Append(&entry));
  *entry = Promised{s, headerless ? 0u : 1u};
  return Success();
}

// The whole new tape: the old one, then every file of the add list in the tape's format
// (a new archival tape begins with its own header).
Status WriteNewTape(ReplacingWrite& image, const TapeFormat& format, const NamingMode& naming, const char* srcPath,
                    const char* addList, EntryArray<Promised>* promised) {
  OX_TRY(image.CopyFromImage(0, image.imageSize()));
  if (image.imageSize() == 0) OX_TRY(image.Write(format.fileHeader, format.fileHeaderBytes));
  if (!plat::ChangeDir(srcPath)) return HostCode(kHostEOpen);
  for (const char* name = addList; name && *name; name += strlen(name) + 1)
    OX_TRY(AppendFile(image, format, naming, name, promised));
  return Success();
}

// The new tape must list as the earlier entries followed by exactly the promised ones
// before the call may succeed: the listing of the old tape goes on over the appended
// blocks. Only a header without data at the end of the tape, which a headerless file
// would join, can make it list otherwise.
Status CheckExtended(ReplacingWrite& image, TapeListing* listing, const EntryArray<Promised>& promised) {
  // The appended entries are kept after the old tape's last one (the blocks were just made).
  listing->checking = false;
  const uint32_t earlier = listing->entries.count();
  const uint64_t from = image.imageSize() ? image.imageSize() : listing->format->firstBlock;
  if (image.written() >= kMaxImageBytes) return HostCode(kHostEOpen);
  TapeWindow tape(image.output(), static_cast<uint32_t>(image.written()));
  OX_TRY(tape.Open());
  OX_TRY(ScanTapeBlocks(tape, from, 0, listing));
  OX_TRY(FinishAppendedListing(listing, earlier));
  bool same = listing->entries.count() == earlier + promised.count();
  for (uint32_t i = 0; same && i < promised.count(); ++i) {
    const TapeEntry& e = listing->entries[earlier + i];
    same = (e.headerAt != kNoBlock) == (promised[i].header != 0) && e.dataAt != kNoBlock &&
           e.dataLength == promised[i].length;
  }
  return same ? Success() : ShownMessage(kJoinsLoneHeader);
}

}  // namespace

Status PackTapeFiles(const char* packedFile, const char* subPath, const char* srcPath, const char* addList,
                     int32_t flags, const NamingMode& naming) {
  (void)subPath;
  (void)flags;
  ReplacingWrite image;
  OX_TRY(image.Open(packedFile, plat::Disposition::kOpenAlways));
  TapeImage* old = New<TapeImage>();
  if (!old) return OutOfMemory();
  struct Release {
    TapeImage* image;
    ~Release() { (void)CloseTapeImage(image); }
  } release{old};
  if (image.imageSize() != 0) {
    // A damaged tape is never extended: listed and tested whole before anything is written.
    OX_TRY(ListHeldTape(packedFile, image.image(), image.imageSize(), naming, true, old));
  } else {
    // An empty file takes the format its name asks for.
    OX_TRY(StartTapeListing(&old->listing, NamesArchivalTape(packedFile) ? TzxFormat() : TapFormat(), naming,
                            CurrentDosDateTime(), 0));
  }
  EntryArray<Promised> promised;
  OX_TRY(WriteNewTape(image, *old->listing.format, naming, srcPath, addList, &promised));
  OX_TRY(CheckExtended(image, &old->listing, promised));
  return image.Commit();
}

}  // namespace ox::tape
