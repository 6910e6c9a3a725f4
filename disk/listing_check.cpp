/*
 * Keeps, for each directory view, one key per stored file and per directory record of a disk
 * image, so that the listing of a newly written image can be checked against the listing taken
 * before the write. List opens the volume from raw bytes and builds the tree for one view. It can
 * also run the same duplicate numbering and entry listing a host would see, and then collects keys
 * depth-first into keys_, with nodes_ holding the matching tree node at each index. nodes_ points
 * into the tree, so DropGone can read it only between a Collect and the freeing of that tree.
 * CheckWrittenImage lists the written image under both views and compares each against its earlier
 * keys and the promised change.
 */
#include "disk/listing_check.h"

#include <cstring>

#include "common/alloc.h"
#include "disk/directory_tree.h"
#include "disk/entry_listing.h"
#include "disk/layout.h"
#include "disk/owned_tree.h"
#include "disk/tree_node.h"

namespace ox::disk {

namespace {

// Releases each key, then the list's own storage; this runs before every new collection and at
// destruction, so keys never outlive their listing.
void ReleaseKeys(PointerList* keys) {
  for (uint32_t i = 0; i < keys->count(); ++i) Release(keys->ptr<ListingKey>(i));
  keys->Free();
}

}  // namespace

ViewListing::~ViewListing() { ReleaseKeys(&keys_); }

Status ViewListing::List(uint8_t* bytes, uint32_t size, int32_t view, const NamingMode& naming, bool asShown) {
  HeapBlock<DiskVolume> volume(static_cast<DiskVolume*>(AllocateZeroed(sizeof(DiskVolume))));
  if (!volume) return OutOfMemory();
  // The bytes before a change were opened by the writing operation already, a new
  // image's FAT before its checksum is written.
  OX_TRY(OpenVolume(volume.get(), bytes, size, asShown));
  OwnedTree tree;
  OX_TRY(BuildDirectoryTree(view, volume.get(), tree.out()));
  if (asShown) {
    TreeNode* start = ListingRoot(tree.root(), view);
    OX_TRY(NumberDuplicates(start->children, naming, view));
    PointerList shown;
    OX_TRY(shown.Init(10));
    // Only the success of the listing as shown matters: the entry list is freed at once and its
    // failure is reported only after that.
    Status listed = BuildEntryList(start->children, "", naming, view, &shown);
    FreeEntryList(&shown);
    OX_TRY(listed);
  }
  // Keys come from the whole tree's root, not from the listing start used above.
  OX_TRY(Collect(tree.root()));
  // nodes_ points into `tree`, which OwnedTree frees on return, so it is emptied before those
  // pointers dangle.
  nodes_.Free();  // they go with the tree
  return Success();
}

Status ViewListing::Collect(const TreeNode* root) {
  ReleaseKeys(&keys_);
  nodes_.Free();
  OX_TRY(keys_.Init(10));
  OX_TRY(nodes_.Init(10));
  return CollectBelow(root);
}

Status ViewListing::CollectBelow(const TreeNode* node) {
  for (uint32_t i = 0; i < node->children.count(); ++i) {
    const TreeNode* child = node->children.ptr<const TreeNode>(i);
    const bool file = child->hasRecord && !child->isDirectory;
    // Numbers without a directory and named nodes stand for nothing stored.
    if (file || (child->hasRecord && child->directoryRecord)) {
      auto* key = static_cast<ListingKey*>(AllocateZeroed(sizeof(ListingKey)));
      if (!key) return OutOfMemory();
      // The key is appended before it is filled; if the append fails, the list does not hold it,
      // so it is released here.
      Status appended = keys_.Append(key);
      if (appended.failed()) {
        Release(key);
        return appended;
      }
      // nodes_ takes the same index as keys_, which DropGone relies on.
      OX_TRY(nodes_.Append(child));
      key->isDirectory = file ? 0 : 1;
      if (file) {
        // A file's place is its entry's byte offset in the image, so an entry at image + 0x2340
        // gives 0x2340.
        key->place = static_cast<uint64_t>(child->entry - child->volume->image);
        key->size = FileDataLength(child);
        memcpy(key->record, child->entry, kRecordSize);
      } else {
        key->place = static_cast<uint64_t>(child->directoryNumber);
        memcpy(key->record, child->directoryRecord, kRecordSize);
        // A deletion hands a deleted directory's subdirectories to its parent.
        key->record[dirrec::kParent] = 0;
      }
    }
    // The walk descends into every child, keyed or not, so files below unrecorded nodes are still
    // collected.
    OX_TRY(CollectBelow(child));
  }
  return Success();
}

// Compacts keys_ in place and counts what was dropped. With keys A, B, C where B is gone,
// directories or files rises by one, C moves to index 1, kept is 2 and one pop follows.
void ViewListing::DropGone(uint32_t* files, uint32_t* directories) {
  *files = *directories = 0;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < keys_.count(); ++i) {
    ListingKey* key = keys_.ptr<ListingKey>(i);
    if (IsGone(nodes_.ptr<const TreeNode>(i))) {
      ++*(key->isDirectory ? directories : files);
      Release(key);
    } else {
      keys_.set(kept++, reinterpret_cast<uintptr_t>(key));
    }
  }
  while (keys_.count() > kept) keys_.pop();
  // After compaction nodes_ no longer lines up with keys_, so it is dropped.
  nodes_.Free();
}

// Both views are checked in turn, and the first failure ends the check; before and change are
// indexed by ViewIndex of the view.
Status CheckWrittenImage(uint8_t* bytes, uint32_t size, const NamingMode& naming, ViewListing (&before)[2],
                         const ListingChange (&change)[2]) {
  for (int32_t view : {kViewTree, kViewSimple}) {
    ViewListing after;
    OX_TRY(after.List(bytes, size, view, naming, true));
    OX_TRY(CheckListingPromise(before[ViewIndex(view)].keys(), after.keys(), change[ViewIndex(view)]));
  }
  return Success();
}

}  // namespace ox::disk
