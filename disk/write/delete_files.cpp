#include "disk/write/delete_files.h"

#include <cstring>

#include "common/base/alloc.h"
#include "common/naming/naming.h"
#include "disk/trdos/trdos_deleting.h"
#include "disk/write/delete_entry.h"
#include "disk/tree/directory_tree.h"
#include "disk/tree/entry_listing.h"
#include "disk/write/image_file.h"
#include "disk/write/listing_check.h"
#include "disk/tree/owned_tree.h"
#include "disk/write/path_component.h"
#include "disk/write/trdos_choice.h"

namespace ox::disk {

namespace {

// The first present child of the wanted kind listed under the component's name.
Status FindChild(const TreeNode* parent, const char* component, bool directory, const DiskSettings& settings,
                 TreeNode** found) {
  NameBuffer name;
  for (uint32_t i = 0; i < parent->children.count(); ++i) {
    TreeNode* child = parent->children.ptr<TreeNode>(i);
    if ((child->isDirectory != 0) != directory || IsGone(child)) continue;
    OX_TRY(EntryDisplayName(child, settings.Naming, settings.DirStructViewMode, true, &name));
    if (ComponentEquals(component, name.text)) {
      *found = child;
      return Success();
    }
  }
  return ShownMessage("File or directory not found");
}

Status DeleteName(const DirectoryTree& tree, TreeNode* start, const char* name, const DiskSettings& settings) {
  // Hosts name a directory with "*.*" after it; a name ending in a backslash would
  // leave a directory's contents behind, so it is refused before anything changes.
  if (name[strlen(name) - 1] == '\\') return ShownMessage("Invalid path");
  TreeNode* current = start;
  bool everything = false;
  for (const char* p = name;;) {
    size_t length = ComponentLength(p);
    bool directory = p[length] == '\\';
    if (everything) return ShownMessage("Invalid path");
    if (ComponentEquals(p, "*.*")) everything = true;
    else OX_TRY(FindChild(current, p, directory, settings, &current));
    if (!directory) break;
    p += length + 1;
  }
  if (!everything) return DeleteEntry(current);
  if (!current->hasRecord && !current->cycleGroup) return Success();  // the root holds no object of the disk
  // Where the tree does not hold a directory's subdirectories, they are handed on first.
  if ((settings.DirStructViewMode == kViewSimple && current->isDirectory) || current->inCycle)
    ReattachChildDirectories(tree, current);
  return DeleteDirectoryTree(current);
}

Status DeleteFromImage(WritableImage& image, HeapBlock<DiskVolume>& volume, OwnedTree& tree, const char* packedFile,
                       const char* deleteList, const DiskSettings& settings) {
  OX_TRY(image.Open(packedFile, plat::Disposition::kOpenExisting));
  OX_TRY(image.CheckFileSize());
  OX_TRY(image.AllocateBuffer(static_cast<uint32_t>(image.fileSize())));
  OX_TRY(image.ReadAll());
  trdos::TrdosKind trdosKind;
  if (TrdosImageToWrite(image, packedFile, false, &trdosKind)) {
    OX_TRY(trdos::DeleteTrdosFiles(image, trdosKind, deleteList, settings.Naming));
    return image.WriteAll();
  }
  volume.reset(static_cast<DiskVolume*>(AllocateZeroed(sizeof(DiskVolume))));
  if (!volume) return OutOfMemory();
  OX_TRY(OpenVolume(volume.get(), image.bytes(), image.size(), true));
  const int32_t view = settings.DirStructViewMode;
  const int32_t otherView = view == kViewSimple ? kViewTree : kViewSimple;
  // What each view holds before: the other view from the bytes as read, this one from
  // the tree the names are found in, so that the objects deleted can be told.
  ViewListing before[2];
  OX_TRY(before[ViewIndex(otherView)].List(image.bytes(), image.size(), otherView, settings.Naming, false));
  OX_TRY(BuildDirectoryTree(view, volume.get(), tree.out()));
  ViewListing& listed = before[ViewIndex(view)];
  OX_TRY(listed.Collect(tree.root()));
  TreeNode* start = ListingRoot(tree.root(), view);
  OX_TRY(NumberDuplicates(start->children, settings.Naming, view));
  for (const char* name = deleteList; name && *name; name += strlen(name) + 1)
    OX_TRY(DeleteName(tree.tree(), start, name, settings));
  FlushFat(volume.get());
  ListingChange change[2];
  change[ViewIndex(otherView)].removing = true;
  listed.DropGone(&change[ViewIndex(otherView)].files, &change[ViewIndex(otherView)].directories);
  change[ViewIndex(view)] = ListingChange{true, 0, 0};  // the objects left, and only they
  OX_TRY(CheckWrittenImage(image.bytes(), image.size(), settings.Naming, before, change));
  return image.WriteAll();
}

}  // namespace

Status DeleteFiles(const char* packedFile, const char* deleteList, const DiskSettings& settings) {
  WritableImage image;
  HeapBlock<DiskVolume> volume;
  OwnedTree tree;
  Status result = DeleteFromImage(image, volume, tree, packedFile, deleteList, settings);
  image.Close();
  return result;
}

}  // namespace ox::disk
