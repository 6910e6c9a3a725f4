#include "tape/write/tape_deleting.h"

#include <cstring>

#include "common/alloc.h"
#include "platform/file.h"
#include "platform/time.h"
#include "tape/format/tape_format.h"
#include "tape/read/tape_image.h"
#include "tape/read/tape_reading.h"

namespace ox::tape {

namespace {

// What remains after a deletion that joins a header block kept alone (because a header
// followed it) to the end of the tape or to a block that was never its own.
constexpr const char* kLoneHeaderMessage = "Deleting would leave a header block without its own data";

// Moves the cursor past its name when the entry is the one it names.
bool TakeName(const char*& cursor, const host::HeaderRecord& record) {
  if (!*cursor || strcmp(record.fileName, cursor) != 0) return false;
  cursor += strlen(cursor) + 1;
  return true;
}

// Nothing changes here: every entry must test sound and every name be found in tape
// order. Marks the entries to delete.
Status CheckPass(TapeImage* image, const char* deleteList, uint8_t* deleted) {
  const char* cursor = deleteList;
  while (const host::HeaderRecord* record = CurrentTapeRecord(image)) {
    deleted[image->next] = TakeName(cursor, *record) ? 1 : 0;
    OX_TRY(ProcessTapeEntry(image, host::kTest, nullptr, nullptr).status);
  }
  if (*cursor) return ShownMessage("Error 920");
  return Success();
}

uint32_t EntryStart(const TapeEntry& e) { return e.headerAt != kNoBlock ? e.headerAt : e.dataAt; }

uint32_t EntryBytes(const TapeEntry& e) {
  uint32_t n = e.headerAt != kNoBlock ? kHeaderBlockBytes : 0;
  if (e.dataAt != kNoBlock) n += e.dataLength + 4u;
  return n;
}

// The kept entries from `first` on, laid end to end as the tape will hold them.
Status BuildTail(const TapeImage& image, const uint8_t* deleted, uint32_t first, HeapBlock<uint8_t>* tail,
                 uint32_t* tailBytes) {
  uint64_t n = 0;
  for (uint32_t i = first; i < image.count(); ++i)
    if (!deleted[i]) n += EntryBytes(image.entry(i));
  tail->reset(static_cast<uint8_t*>(Allocate(n ? n : 1)));
  if (!*tail) return OutOfMemory();
  uint8_t* w = tail->get();
  for (uint32_t i = first; i < image.count(); ++i) {
    if (deleted[i]) continue;
    const TapeEntry& e = image.entry(i);
    uint32_t bytes = EntryBytes(e);
    memcpy(w, image.view + EntryStart(e), bytes);
    w += bytes;
  }
  *tailBytes = static_cast<uint32_t>(n);
  return Success();
}

bool SameShape(const TapeEntry& a, const TapeEntry& b) {
  return (a.headerAt == kNoBlock) == (b.headerAt == kNoBlock) && (a.dataAt == kNoBlock) == (b.dataAt == kNoBlock) &&
         a.dataLength == b.dataLength;
}

// The tape the deletion leaves must list, under the current naming, as exactly the kept
// entries: the same blocks grouped the same way.
Status CheckResult(const TapeImage& image, const uint8_t* deleted, uint32_t first, const uint8_t* tail,
                   uint32_t tailBytes) {
  const uint32_t tailBase = first < image.count() ? EntryStart(image.entry(first)) : image.size;
  TapeListing after;
  OX_TRY(StartTapeListing(&after, 0, tailBase + tailBytes));
  TapeWindow kept(image.view, tailBase), moved(tail, tailBytes);
  Status listed = ScanTapeBlocks(kept, 0, &after);
  if (listed.ok()) listed = ScanTapeBlocks(moved, tailBase, &after);
  if (listed.ok()) listed = FinishTapeListing(&after);
  if (listed.kind() == kKindOutOfMemory) return listed;
  if (listed.failed()) return ShownMessage(kLoneHeaderMessage);
  uint32_t j = 0;
  for (uint32_t i = 0; i < image.count(); ++i) {
    if (deleted[i]) continue;
    if (j >= after.entries.count() || !SameShape(image.entry(i), after.entries[j]))
      return ShownMessage(kLoneHeaderMessage);
    ++j;
  }
  return j == after.entries.count() ? Success() : ShownMessage(kLoneHeaderMessage);
}

// Only what lies after the first deleted entry moves; the file is then cut.
Status Commit(TapeImage* image, uint32_t tailBase, const uint8_t* tail, uint32_t tailBytes) {
  if (image->view && tailBytes) memcpy(image->view + tailBase, tail, tailBytes);
  const uint64_t keep = static_cast<uint64_t>(tailBase) + tailBytes;
  // The changes reach the file with the view; the mapping must be gone before the cut.
  bool ok = true;
  if (image->view && !plat::UnmapView(image->mapping, image->view)) ok = false;
  image->view = nullptr;
  if (image->mapping != plat::kNoHandle && !plat::CloseMapping(image->mapping)) ok = false;
  image->mapping = plat::kNoHandle;
  uint64_t position;
  if (!plat::SeekFile(image->file, static_cast<int64_t>(keep), plat::Origin::kBegin, &position) ||
      position != keep || !plat::TruncateFile(image->file))
    ok = false;
  return ok ? Success() : HostCode(kHostEWrite);
}

Status DeleteEntries(TapeImage* image, const char* deleteList) {
  HeapBlock<uint8_t> deleted(static_cast<uint8_t*>(Allocate(image->count() + 1)));
  if (!deleted) return OutOfMemory();
  OX_TRY(CheckPass(image, deleteList, deleted.get()));
  uint32_t first = 0;
  while (first < image->count() && !deleted.get()[first]) ++first;
  const uint32_t tailBase = first < image->count() ? EntryStart(image->entry(first)) : image->size;
  HeapBlock<uint8_t> tail;
  uint32_t tailBytes = 0;
  OX_TRY(BuildTail(*image, deleted.get(), first, &tail, &tailBytes));
  OX_TRY(CheckResult(*image, deleted.get(), first, tail.get(), tailBytes));
  return Commit(image, tailBase, tail.get(), tailBytes);
}

bool TouchNow(plat::Handle file) {
  plat::SystemTime now;
  plat::GetSystemTime(&now);
  uint64_t fileTime;
  return plat::SystemTimeToFileTime(now, &fileTime) && plat::SetFileLastWriteTime(file, fileTime);
}

}  // namespace

Status DeleteTapeFiles(const char* packedFile, const char* deleteList) {
  TapeImage* image = nullptr;
  OX_TRY(OpenTapeImage(packedFile, kWriteAccess, &image));
  Status status = DeleteEntries(image, deleteList);
  if (!TouchNow(image->file)) status = KeepFirstFailure(status, HostCode(kHostEWrite));
  // The changes are in the file already (the commit released the view and cut the
  // file); closing the handle changes nothing written, so its failure is not reported.
  (void)CloseTapeImage(image);
  return status;
}

}  // namespace ox::tape
