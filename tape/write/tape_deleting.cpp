#include "tape/write/tape_deleting.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/base/alloc.h"
#include "common/listing/entry_array.h"
#include "common/writing/replacing_write.h"
#include "common/text/utf.h"
#include "platform/file.h"
#include "platform/time.h"
#include "tape/format/tape_format.h"
#include "tape/read/tape_image.h"
#include "tape/read/tape_reading.h"

namespace ox::tape {

namespace {

// What remains after a deletion that joins a header block kept alone (because a header
// followed it) to a block that was never its own, or leaves it last on a plain tape.
constexpr const char* kLoneHeaderMessage = "Deleting would leave a header block without its own data";

// The names of the delete list as a set: sorted, each once, found by halving, so that
// the list may come in any order (hosts pass the names as they sort them) and matching
// costs the same whatever that order is.
class ListedNames {
 public:
  Status Init(const char* list) {
    size_t n = 0;
    for (const char* p = list; *p; p += strlen(p) + 1) ++n;
    if (n == 0) return Success();
    if (n > SIZE_MAX / sizeof(Name)) return OutOfMemory();
    names_.reset(static_cast<Name*>(Allocate(sizeof(Name) * n)));
    if (!names_) return OutOfMemory();
    Name* names = names_.get();
    size_t i = 0;
    for (const char* p = list; *p; p += strlen(p) + 1) names[i++] = Name{p, false};
    std::sort(names, names + n, [](const Name& a, const Name& b) { return strcmp(a.text, b.text) < 0; });
    // A name given twice counts once.
    count_ = 1;
    for (i = 1; i < n; ++i)
      if (strcmp(names[i].text, names[count_ - 1].text) != 0) names[count_++] = names[i];
    return Success();
  }
  // Whether the set holds this name, which then counts as found.
  bool Take(const char* name) {
    size_t lo = 0, hi = count_;
    Name* names = names_.get();
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      const int order = strcmp(names[mid].text, name);
      if (order == 0) {
        names[mid].found = true;
        return true;
      }
      if (order < 0) lo = mid + 1;
      else hi = mid;
    }
    return false;
  }
  bool AllFound() const {
    for (size_t i = 0; i < count_; ++i)
      if (!names_.get()[i].found) return false;
    return true;
  }

 private:
  struct Name {
    const char* text;
    bool found;
  };
  HeapBlock<Name> names_;
  size_t count_ = 0;
};

// Nothing changes here: every entry must test sound and every listed name be the name
// of an entry, in whatever order the list gives them. Marks the entries to delete.
Status CheckPass(TapeImage* image, const char* deleteList, uint8_t* deleted) {
  ListedNames names;
  OX_TRY(names.Init(deleteList));
  while (const host::HeaderRecord* record = CurrentTapeRecord(image)) {
    deleted[image->next] = names.Take(record->fileName) ? 1 : 0;
    OX_TRY(ProcessTapeEntry(image, host::kTest, nullptr, nullptr).status);
  }
  if (!names.AllFound()) return ShownMessage("Error 920");
  return Success();
}

// A block that changes: one that goes, or one whose numbers are renumbered (its new
// bytes at `renumberedAt`).
struct Change {
  uint32_t start;
  uint32_t end;
  uint32_t renumberedAt;  // kNoBlock for a block that goes
};

// Block numbers after the blocks listed in `gone` (sorted) are taken out.
class GoneBlocks : public BlockRenumbering {
 public:
  GoneBlocks(const EntryArray<uint32_t>& gone, uint32_t blocks) : gone_(gone), blocks_(blocks) {}
  bool Renumber(int64_t index, int64_t target, int64_t* relative) const override {
    if (target >= 0 && target < blocks_ && Goes(static_cast<uint32_t>(target))) return false;
    *relative = NewNumber(target) - NewNumber(index);
    return true;
  }

 private:
  // How many gone blocks come before block n.
  uint32_t Before(int64_t n) const {
    uint32_t lo = 0, hi = gone_.count();
    while (lo < hi) {
      const uint32_t mid = lo + (hi - lo) / 2;
      if (gone_[mid] < n) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }
  bool Goes(uint32_t n) const {
    const uint32_t i = Before(n);
    return i < gone_.count() && gone_[i] == n;
  }
  // Numbers before the tape stay; past it they move back by every block that goes.
  int64_t NewNumber(int64_t n) const { return n < 0 ? n : n - Before(n); }

  const EntryArray<uint32_t>& gone_;
  int64_t blocks_;
};

// The flag-byte offsets of the blocks of the deleted entries, in tape order.
Status GoneData(const TapeImage& image, const uint8_t* deleted, EntryArray<uint32_t>* offsets) {
  for (uint32_t i = 0; i < image.count(); ++i) {
    if (!deleted[i]) continue;
    const TapeEntry& e = image.entry(i);
    for (uint32_t at : {e.headerAt, e.dataAt}) {
      if (at == kNoBlock) continue;
      uint32_t* slot;
      OX_TRY(offsets->Append(&slot));
      *slot = at;
    }
  }
  return Success();
}

// What a deletion changes, each kind in tape order: the blocks that go, and the blocks
// renumbered (their new bytes kept in `bytes`).
struct Changes {
  EntryArray<Change> gone;
  EntryArray<Change> renumbered;
  EntryArray<uint8_t> bytes;
  uint32_t First(uint32_t none) const {
    uint32_t first = none;
    if (gone.count() && gone[0].start < first) first = gone[0].start;
    if (renumbered.count() && renumbered[0].start < first) first = renumbered[0].start;
    return first;
  }
};

Status AddChange(EntryArray<Change>* list, Change change) {
  Change* slot;
  OX_TRY(list->Append(&slot));
  *slot = change;
  return Success();
}

// Gives a block that counts blocks its new numbers; a change when they differ. Fails
// when a number reaches a block that goes.
Status RenumberBlock(TapeWindow& tape, const TapeFormat& format, uint32_t at, uint32_t index,
                     const BlockRenumbering& renumbering, Changes* changes) {
  TapeBlock block;
  OX_TRY(format.readBlock(tape, at, &block));
  const uint32_t bytes = static_cast<uint32_t>(block.end - at);
  const uint32_t copyAt = changes->bytes.count();
  uint8_t* copy;
  OX_TRY(changes->bytes.AppendRun(bytes, &copy));
  const uint8_t* original;
  OX_TRY(tape.Fetch(at, bytes, &original));
  memcpy(copy, original, bytes);
  OX_TRY(format.renumber(copy, bytes, index, renumbering));
  if (memcmp(copy, original, bytes) == 0) return Success();
  return AddChange(&changes->renumbered, Change{at, static_cast<uint32_t>(block.end), copyAt});
}

// Walks every block of the tape: the blocks of the deleted entries go, and blocks that
// count blocks are renumbered, which fails when a number reaches a block that goes.
Status FindChanges(TapeImage* image, const uint8_t* deleted, Changes* changes) {
  const TapeFormat& format = *image->listing.format;
  EntryArray<uint32_t> goneData, goneBlocks, counting;
  OX_TRY(GoneData(*image, deleted, &goneData));
  TapeWindow& tape = image->tape;
  uint32_t next = 0, blocks = 0;
  TapeBlock block;
  for (uint64_t pos = format.firstBlock; pos < tape.size(); pos = block.end, ++blocks) {
    OX_TRY(format.readBlock(tape, pos, &block));
    uint32_t* slot;
    if (block.role == BlockRole::kData && next < goneData.count() && goneData[next] == block.dataAt) {
      ++next;
      OX_TRY(goneBlocks.Append(&slot));
      *slot = blocks;
      OX_TRY(AddChange(&changes->gone, Change{static_cast<uint32_t>(pos), static_cast<uint32_t>(block.end), kNoBlock}));
    } else if (block.counts) {
      OX_TRY(counting.AppendRun(2, &slot));
      slot[0] = blocks;
      slot[1] = static_cast<uint32_t>(pos);
    }
  }
  if (goneBlocks.count() == 0) return Success();
  const GoneBlocks renumbering(goneBlocks, blocks);
  for (uint32_t k = 0; k < counting.count(); k += 2)
    OX_TRY(RenumberBlock(tape, format, counting[k + 1], counting[k], renumbering, changes));
  return Success();
}

// n bytes of the tape from `offset` on, read into `out`.
Status ReadTape(const TapeImage& image, uint32_t offset, uint32_t n, uint8_t* out) {
  uint32_t got = 0;
  if (n && (!plat::ReadFileAt(image.file, offset, out, n, &got) || got != n)) return HostCode(kHostERead);
  return Success();
}

// The tape from the first change on, as the deletion leaves it.
Status BuildTail(const TapeImage& image, const Changes& changes, HeapBlock<uint8_t>* tail, uint32_t* tailBytes) {
  const uint32_t base = changes.First(image.size);
  uint64_t n = image.size - base;
  for (uint32_t i = 0; i < changes.gone.count(); ++i) n -= changes.gone[i].end - changes.gone[i].start;
  tail->reset(static_cast<uint8_t*>(Allocate(n ? n : 1)));
  if (!*tail) return OutOfMemory();
  uint8_t* w = tail->get();
  uint32_t from = base;
  // The two kinds of change, merged in tape order.
  uint32_t g = 0, r = 0;
  while (g < changes.gone.count() || r < changes.renumbered.count()) {
    const bool takeGone = r == changes.renumbered.count() ||
                          (g < changes.gone.count() && changes.gone[g].start < changes.renumbered[r].start);
    const Change& c = takeGone ? changes.gone[g++] : changes.renumbered[r++];
    OX_TRY(ReadTape(image, from, c.start - from, w));
    w += c.start - from;
    if (!takeGone) {
      memcpy(w, &changes.bytes[c.renumberedAt], c.end - c.start);
      w += c.end - c.start;
    }
    from = c.end;
  }
  OX_TRY(ReadTape(image, from, image.size - from, w));
  *tailBytes = static_cast<uint32_t>(n);
  return Success();
}

bool SameShape(const TapeEntry& a, const TapeEntry& b) {
  return (a.headerAt == kNoBlock) == (b.headerAt == kNoBlock) && (a.dataAt == kNoBlock) == (b.dataAt == kNoBlock) &&
         a.dataLength == b.dataLength && a.standardSum == b.standardSum;
}

// The tape the deletion leaves, the unchanged start and then the tail, must list as
// exactly the kept entries: the same blocks grouped the same way.
Status CheckResult(const TapeImage& image, const uint8_t* deleted, uint32_t tailBase, const uint8_t* tail,
                   uint32_t tailBytes) {
  const TapeFormat& format = *image.listing.format;
  TapeListing after;
  OX_TRY(StartTapeListing(&after, format, image.listing.naming, 0, tailBase + tailBytes));
  TapeWindow kept(image.file, tailBase), moved(tail, tailBytes);
  // The start holds the file's own header, if any; the tail starts where a block does.
  Status listed = kept.Open();
  if (listed.ok()) listed = ScanTapeBlocks(kept, format.firstBlock, 0, &after);
  if (listed.ok()) listed = ScanTapeBlocks(moved, 0, tailBase, &after);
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

// The new tape: the unchanged start, then the tail. Written over the image (when its
// folder takes no new file), the image's bytes are kept to put back on a failure.
Status WriteNewTape(ReplacingWrite& write, uint32_t tailBase, const uint8_t* tail, uint32_t tailBytes) {
  OX_TRY(write.Begin());
  HeapBlock<uint8_t> old;
  if (write.inPlace()) {
    const uint64_t size = write.imageSize();
    old.reset(static_cast<uint8_t*>(Allocate(size ? size : 1)));
    if (!old) return OutOfMemory();
    uint32_t got = 0;
    if (size && (!plat::ReadFileAt(write.image(), 0, old.get(), static_cast<uint32_t>(size), &got) || got != size))
      return HostCode(kHostERead);
    write.KeepForUndo(old.get(), size);
  }
  OX_TRY(write.CopyFromImage(0, tailBase));
  OX_TRY(write.Write(tail, tailBytes));
  return write.Commit();
}

// Deletes the listed entries; *written tells whether a new tape took the image's place.
Status DeleteEntries(TapeImage* image, ReplacingWrite& write, const char* deleteList, bool* written) {
  HeapBlock<uint8_t> deleted(static_cast<uint8_t*>(Allocate(image->count() + 1)));
  if (!deleted) return OutOfMemory();
  OX_TRY(CheckPass(image, deleteList, deleted.get()));
  Changes changes;
  OX_TRY(FindChanges(image, deleted.get(), &changes));
  if (changes.gone.count() == 0) return Success();
  const uint32_t tailBase = changes.First(image->size);
  HeapBlock<uint8_t> tail;
  uint32_t tailBytes = 0;
  OX_TRY(BuildTail(*image, changes, &tail, &tailBytes));
  OX_TRY(CheckResult(*image, deleted.get(), tailBase, tail.get(), tailBytes));
  OX_TRY(WriteNewTape(write, tailBase, tail.get(), tailBytes));
  *written = true;
  return Success();
}

bool TouchNow(plat::Handle file) {
  plat::SystemTime now;
  plat::GetSystemTime(&now);
  uint64_t fileTime;
  return plat::SystemTimeToFileTime(now, &fileTime) && plat::SetFileLastWriteTime(file, fileTime);
}

}  // namespace

Status DeleteTapeFiles(const char* packedFile, const char* deleteList, const NamingMode& naming) {
  if (!PathFits(packedFile)) return PathTooLongForOpen();
  ReplacingWrite write;
  OX_TRY(write.Open(packedFile, plat::Disposition::kOpenExisting));
  TapeImage* image = New<TapeImage>();
  if (!image) return OutOfMemory();
  struct Release {
    TapeImage* image;
    ~Release() { (void)CloseTapeImage(image); }
  } release{image};
  OX_TRY(ListHeldTape(packedFile, write.image(), write.imageSize(), naming, false, image));
  bool written = false;
  Status status = DeleteEntries(image, write, deleteList, &written);
  // The new tape carries the time it was written; a tape left as it was is touched.
  if (!written && !TouchNow(write.image())) status = KeepFirstFailure(status, HostCode(kHostEWrite));
  return status;
}

}  // namespace ox::tape
