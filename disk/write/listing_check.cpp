/*
 * Turns a view's directory tree into an array of keys, one per object stored on the disk, for
 * comparing listings before and after a write. List opens the bytes in a volume of its own and
 * builds a tree. Collect counts the objects, then fills keys and node pointers in the same
 * depth-first order. DropGone compacts away the deleted ones after a deletion. CheckWrittenImage
 * relists the result in both views and hands each pair of key arrays to CheckListingPromise.
 */
#include "disk/write/listing_check.h"

#include <cstring>

#include "common/base/alloc.h"
#include "disk/tree/directory_tree.h"
#include "disk/tree/entry_listing.h"
#include "disk/image/layout.h"
#include "disk/tree/owned_tree.h"
#include "disk/tree/tree_node.h"

namespace ox::disk {

namespace {

// Objects stored on the disk; numbers without a directory and named nodes stand for nothing.
bool IsObject(const TreeNode* node) { return node->hasRecord && (!node->isDirectory || node->directoryRecord); }

uint32_t CountObjects(const TreeNode* node) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < node->children.count(); ++i) {
    const TreeNode* child = node->children.ptr<const TreeNode>(i);
    // The count recurses into every child, object or not, so objects below numbered or named nodes
    // are counted as well.
    n += (IsObject(child) ? 1 : 0) + CountObjects(child);
  }
  return n;
}

}  // namespace

ViewListing::~ViewListing() { Free(); }

void ViewListing::Free() {
  Release(keys_);
  Release(nodes_);
  keys_ = nullptr;
  nodes_ = nullptr;
  count_ = 0;
}

Status ViewListing::List(uint8_t* bytes, uint32_t size, int32_t view, const NamingMode& naming, bool asShown) {
  HeapBlock<DiskVolume> volume(static_cast<DiskVolume*>(AllocateZeroed(sizeof(DiskVolume))));
  if (!volume) return OutOfMemory();
  // The bytes before a change were opened by the writing operation already, a new
  // image's FAT before its checksum is written.
  OX_TRY(OpenVolume(volume.get(), bytes, size, asShown));
  OwnedTree tree;
  OX_TRY(BuildDirectoryTree(view, volume.get(), tree.out()));
  // The shown listing is built only so that its failure is returned; its entries are thrown away.
  if (asShown) {
    TreeNode* start = ListingRoot(tree.root(), view);
    OX_TRY(NumberDuplicates(start->children, naming, view));
    DiskListing shown;
    OX_TRY(BuildEntryList(start->children, "", naming, view, &shown));
  }
  return Collect(tree.root());  // its nodes go with the tree
}

Status ViewListing::Collect(const TreeNode* root) {
  Free();
  const uint32_t count = CountObjects(root);
  // The extra slot keeps both blocks non-empty for a tree with no objects; the keys start zeroed
  // because files leave isDirectory unset and directories leave size unset.
  keys_ = static_cast<ListingKey*>(AllocateZeroed(sizeof(ListingKey) * (count + 1)));
  nodes_ = static_cast<const TreeNode**>(Allocate(sizeof(TreeNode*) * (count + 1)));
  if (!keys_ || !nodes_) return OutOfMemory();
  CollectBelow(root);
  return Success();
}

void ViewListing::CollectBelow(const TreeNode* node) {
  for (uint32_t i = 0; i < node->children.count(); ++i) {
    const TreeNode* child = node->children.ptr<const TreeNode>(i);
    if (IsObject(child)) {
      ListingKey* key = &keys_[count_];
      nodes_[count_++] = child;
      if (!child->isDirectory) {
        // A file is keyed by the byte offset of its entry within the image, a directory by its
        // directory number.
        key->place = static_cast<uint64_t>(child->entry - child->volume->image);
        key->size = FileDataLength(child);
        memcpy(key->record, child->entry, kRecordSize);
      } else {
        key->isDirectory = 1;
        key->place = static_cast<uint64_t>(child->directoryNumber);
        memcpy(key->record, child->directoryRecord, kRecordSize);
        // A deletion hands a deleted directory's subdirectories to its parent.
        key->record[dirrec::kParent] = 0;
      }
    }
    CollectBelow(child);
  }
}

void ViewListing::DropGone(uint32_t* files, uint32_t* directories) {
  *files = *directories = 0;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < count_; ++i) {
    // Kept keys stay in their order; the key of a gone node is counted as a directory or a file by
    // its kind and dropped.
    if (IsGone(nodes_[i])) ++*(keys_[i].isDirectory ? directories : files);
    else keys_[kept++] = keys_[i];
  }
  count_ = kept;
}

Status CheckWrittenImage(uint8_t* bytes, uint32_t size, const NamingMode& naming, ViewListing (&before)[2],
                         const ListingChange (&change)[2]) {
  // Both views are checked, whichever one the operation worked in.
  for (int32_t view : {kViewTree, kViewSimple}) {
    ViewListing after;
    OX_TRY(after.List(bytes, size, view, naming, true));
    ViewListing& old = before[ViewIndex(view)];
    OX_TRY(CheckListingPromise(old.keys(), old.count(), after.keys(), after.count(), change[ViewIndex(view)]));
  }
  return Success();
}

}  // namespace ox::disk
