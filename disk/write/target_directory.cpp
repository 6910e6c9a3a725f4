/*
 * Resolves one path component to a directory node while files are added, and creates the directory
 * on disk and in the tree when nothing matches. ResolveDirectory tries three kinds of match in
 * order: directories created in this pass by their text, then listed names, then stored on-disk
 * names. To create one, CreateDirectory picks the lowest free directory number, and
 * WriteNewDirectory claims the lowest free sector and writes the record, the FAT entry and the
 * slot. The tree's directoryNodes table, indexed by directory number, carries created nodes to
 * later lookups.
 */
#include "disk/write/target_directory.h"

#include <cstring>

#include "common/base/alloc.h"
#include "common/base/bytes.h"
#include "common/base/dos_time.h"
#include "common/naming/naming.h"
#include "disk/image/directory_table.h"
#include "disk/tree/directory_tree.h"
#include "disk/tree/entry_listing.h"
#include "disk/write/path_component.h"

namespace ox::disk {

namespace {

TreeNode* Child(const TreeNode* node, uint32_t i) { return node->children.ptr<TreeNode>(i); }

// The stored name of a directory as it compares with a decoded component: its trailing
// bytes up to 0x20, which are not part of the name, read as spaces.
bool StoredNameEquals(const TreeNode* directory, const uint8_t field[kDirNameLength]) {
  uint8_t stored[kDirNameLength];
  memcpy(stored, directory->directoryRecord + dirrec::kName, kDirNameLength);
  // Trailing bytes up to 0x20 become spaces, so a NUL-padded stored name matches a space-padded
  // field with the same letters.
  for (uint32_t n = kDirNameLength; n > 0 && stored[n - 1] <= 0x20; --n) stored[n - 1] = ' ';
  return memcmp(stored, field, kDirNameLength) == 0;
}

// The lowest sector the FAT marks free, from sector 1 on.
bool FindFreeSector(const DiskVolume& v, uint32_t* sector) {
  // Sector 0 is never taken; the loop ends at the first sector that IsValidSector rejects.
  for (uint32_t s = 1; IsValidSector(v, s); ++s) {
    if (!(FatEntry(v, s) & kFatUsed)) {
      *sector = s;
      return true;
    }
  }
  return false;
}

// Writes a new directory into the image: its one sector with its DirectoryRecord, its
// FAT entry and its DirectorySlot.
Status WriteNewDirectory(DiskVolume* v, int32_t number, int32_t parentNumber, const uint8_t field[kDirNameLength]) {
  uint8_t record[kRecordSize] = {};
  record[dirrec::kFlags] = 0x80;
  WriteU32(record + dirrec::kDateTime, CurrentDosDateTime());
  // For a top-level directory, the caller passes the directory's own number as its parent.
  record[dirrec::kParent] = static_cast<uint8_t>(parentNumber);
  memcpy(record + dirrec::kName, field, kDirNameLength);
  uint32_t sector;
  if (!FindFreeSector(*v, &sector)) return NoSpace();
  uint8_t* bytes = SectorBytes(*v, sector);
  // The sector is cleared first, so every byte after the record is zero.
  memset(bytes, 0, kSectorSize);
  memcpy(bytes, record, kRecordSize);
  SetFatEntry(*v, sector, static_cast<uint16_t>(kFatUsed | kSectorSize));
  uint8_t check = 0;
  // The slot's check byte is the XOR of the record's first kZxNameLength name bytes.
  for (uint32_t i = dirrec::kName; i < dirrec::kName + kZxNameLength; ++i) check ^= record[i];
  uint8_t* slotBytes = DirectorySlotBytes(*v, number);
  slotBytes[slot::kInUse] = slot::kInUseMark;
  slotBytes[slot::kNameCheck] = check;
  // The slot's word holds the directory's sector with the in-use bit added.
  WriteU16(slotBytes + slot::kWord, static_cast<uint16_t>(sector | slot::kWordInUse));
  ++v->createdDirectories;
  return Success();
}

Status CreateDirectory(DirectoryTree* tree, TreeNode* search, TreeNode* parent, const char* component, size_t length,
                       const uint8_t field[kDirNameLength], TreeNode** result) {
  DiskVolume* v = search->volume;
  int32_t number = -1;
  // Takes the lowest directory number whose slot is free; when none of the kDirectoryCount slots
  // is free, the call fails with "Too many directories".
  for (int32_t i = 0; i < static_cast<int32_t>(kDirectoryCount) && number < 0; ++i)
    if (!IsSlotInUse(*v, i)) number = i;
  if (number < 0) return ShownMessage("Too many directories");
  // A parent with no record stands for no directory, so the new directory is top-level and stores
  // its own number as its parent.
  OX_TRY(WriteNewDirectory(v, number, parent->hasRecord ? parent->directoryNumber : number, field));

  // The Simple view already has a node for every number; the Tree view gets a new one.
  TreeNode* node = tree->directoryNodes[number];
  const bool made = node == nullptr;
  // In the Simple view a node for this number already exists and is reused; only the Tree view
  // allocates a new one.
  if (made && !(node = NewTreeNode(&tree->nodes, v))) return OutOfMemory();
  Status s = InitDirectoryNode(node, number);
  // A reused node that already carries a created name is refused with a shown error.
  if (s.ok() && node->createdName) s = ShownMessage("ERROR 1091");
  if (s.ok()) {
    node->createdName = static_cast<char*>(Allocate(length + 1));
    if (node->createdName) {
      memcpy(node->createdName, component, length);
      node->createdName[length] = '\0';
    } else {
      s = OutOfMemory();
    }
  }
  // A node made here belongs to the tree only once it is among the search node's children.
  if (s.ok() && made) s = search->children.Append(node);
  if (s.failed()) {
    // Only a node allocated here is freed; a reused node stays owned by the tree.
    if (made) FreeNode(node);
    return s;
  }
  // Recorded last, so the table never points at a node whose setup failed.
  tree->directoryNodes[number] = node;
  *result = node;
  return Success();
}

}  // namespace

Status ResolveDirectory(DirectoryTree* tree, TreeNode* search, TreeNode* parent, const char* component,
                        size_t length, bool mustExist, uint32_t index, const DiskSettings& settings,
                        TreeNode** result) {
  *result = nullptr;
  const int32_t view = settings.DirStructViewMode;
  const uint32_t count = search->children.count();
  // Directories created earlier in this pass are matched by their text only when a new directory
  // may be made; the two searches after this one skip them.
  if (!mustExist) {
    for (uint32_t i = 0; i < count; ++i) {
      TreeNode* c = Child(search, i);
      if (c->isDirectory && c->createdName && ComponentEquals(component, c->createdName)) {
        *result = c;
        return Success();
      }
    }
  }
  NameBuffer name;
  for (uint32_t i = 0; i < count; ++i) {
    TreeNode* c = Child(search, i);
    if (!c->isDirectory || c->createdName) continue;
    OX_TRY(EntryDisplayName(c, settings.Naming, view, true, &name));
    if (!ComponentEquals(component, name.text)) continue;
    // A listed match that IsGone reports ends the search with an error instead of falling through
    // to creation.
    if (IsGone(c)) return ShownMessage("Destination directory does not exist");
    *result = c;
    return Success();
  }
  if (mustExist) return ShownMessage("Destination directory not found");

  uint8_t field[kDirNameLength];
  // index == 1 lets ParseDirName read a Simple view number carried by the first component.
  ParseDirName(component, length, view, index == 1, field);
  for (uint32_t i = 0; i < count; ++i) {
    TreeNode* c = Child(search, i);
    // Matches the stored name bytes, which finds a directory whose listed name differs from the
    // component but whose stored name equals the parsed field.
    if (c->isDirectory && !c->createdName && c->directoryRecord && StoredNameEquals(c, field)) {
      *result = c;
      return Success();
    }
  }
  // No directory is made under a search node that belongs to a cycle group.
  if (search->cycleGroup) return ShownMessage("Invalid target directory");
  return CreateDirectory(tree, search, parent, component, length, field, result);
}

}  // namespace ox::disk
