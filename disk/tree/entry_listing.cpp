/*
 * Builds the names and paths under which tree nodes are listed to the host. EntryDisplayName makes
 * one node's name according to its kind. NumberDuplicates hashes the unsuffixed names of one list,
 * lets CountSortedNames set duplicateIndex where names match, then descends into every child list.
 * BuildEntryList should run after it, so that the suffixed names it joins into backslash paths
 * carry those indexes. FillHeaderRecord reads size, time and kind from the node only when a record
 * is asked for.
 */
#include "disk/tree/entry_listing.h"

#include <cstdio>
#include <cstring>

#include "common/base/bytes.h"
#include "common/listing/listed_record.h"
#include "common/base/alloc.h"
#include "common/listing/sorted_name_count.h"
#include "common/naming/naming.h"
#include "disk/tree/directory_tree.h"
#include "disk/image/layout.h"
#include "disk/tree/tree_node.h"

namespace ox::disk {

Status EntryDisplayName(const TreeNode* node, const NamingMode& mode, int view, bool withSuffix,
                        NameBuffer* name) {
  uint32_t d = withSuffix ? node->duplicateIndex : 0;
  name->Clear();
  // Named nodes such as the root or a cycle group use their stored name. Directories are named by
  // view, and the Simple view includes the directory number. Files without a header use the name
  // LoadDirectoryFiles generated.
  if (!node->hasRecord) {
    name->Append(node->name);
  } else if (node->isDirectory) {
    const uint8_t* dirName = node->directoryRecord ? node->directoryRecord + dirrec::kName : nullptr;
    if (view == kViewSimple) BuildSimpleDirName(static_cast<uint32_t>(node->directoryNumber), dirName, name);
    else BuildTreeDirName(dirName, name);
  } else if (!(node->entry[entry::kFlags] & entry::kHasHeader)) {
    name->Append(node->generatedName);
  } else {
    const uint8_t* e = node->entry;
    HeaderExtras extras{ReadU16(e + entry::kBodyAddress), e[entry::kBodyFlags], e[entry::kAttributes]};
    // Files with a header return here with BuildFileName given the index itself, so they never
    // reach the common suffix step below.
    return BuildFileName(ReadZxHeader(e + entry::kHeader), extras, mode, d, kDiskNameMessages, name);
  }
  return AppendDuplicateSuffix(name, d, kDiskNameMessages);
}

namespace {

// Whether two entries of one directory are listed under the same name (before suffixes).
// Files whose header and extras are the same bytes name alike; anything else is
// compared by its built name.
bool SameDisplayName(const TreeNode* a, const TreeNode* b, const NamingMode& mode, int view) {
  // A directory never matches a file, just as NumberDuplicates mixes the kind into each hash.
  if (a->isDirectory != b->isDirectory) return false;
  // Shortcut for two headered files: identical bytes from the header up to the body length field,
  // plus equal body flags and attributes, give the same name without building it.
  if (!a->isDirectory && a->hasRecord && b->hasRecord && (a->entry[entry::kFlags] & entry::kHasHeader) &&
      (b->entry[entry::kFlags] & entry::kHasHeader) &&
      memcmp(a->entry + entry::kHeader, b->entry + entry::kHeader, entry::kBodyLength - entry::kHeader) == 0 &&
      a->entry[entry::kBodyFlags] == b->entry[entry::kBodyFlags] &&
      a->entry[entry::kAttributes] == b->entry[entry::kAttributes])
    return true;
  NameBuffer x, y;
  // Both were built once already: they build again.
  (void)EntryDisplayName(a, mode, view, false, &x);
  (void)EntryDisplayName(b, mode, view, false, &y);
  // Lengths are compared first, so memcmp never reads past the shorter name.
  return x.length == y.length && memcmp(x.text, y.text, x.length) == 0;
}

// The children of the first `count` nodes, numbered in turn.
Status NumberChildren(const PointerList& nodes, uint32_t count, const NamingMode& mode, int view) {
  // Stops at the first failing subtree; count lets a failed pass number only the entries before
  // the failing one.
  for (uint32_t i = 0; i < count; ++i) OX_TRY(NumberDuplicates(nodes.ptr<TreeNode>(i)->children, mode, view));
  return Success();
}

}  // namespace

Status NumberDuplicates(const PointerList& nodes, const NamingMode& mode, int view) {
  const uint32_t n = nodes.count();
  if (n == 0) return Success();  // a file's empty children list
  // One key per node holds the name hash and the node's position, which the number callback uses
  // to find the node again.
  HeapBlock<NameKey> keys(static_cast<NameKey*>(Allocate(sizeof(NameKey) * n)));
  if (!keys) return OutOfMemory();
  NameBuffer name;
  for (uint32_t i = 0; i < n; ++i) {
    TreeNode* node = nodes.ptr<TreeNode>(i);
    // Built without a suffix, so every copy of a name hashes alike.
    Status built = EntryDisplayName(node, mode, view, false, &name);
    // A name that fails comes after whatever the subtrees of the entries before it hold.
    if (built.failed()) {
      OX_TRY(NumberChildren(nodes, i, mode, view));
      return built;
    }
    node->duplicateIndex = 0;
    // A file and a directory of the same name do not count against each other.
    keys.get()[i] = NameKey{NameHash(node->isDirectory ? 1 : 0, name.text, name.length), i};
  }
  auto same = [&](uint32_t a, uint32_t b) {
    return SameDisplayName(nodes.ptr<TreeNode>(a), nodes.ptr<TreeNode>(b), mode, view);
  };
  auto number = [&](uint32_t item, uint32_t d) { nodes.ptr<TreeNode>(item)->duplicateIndex = d; };
  // The same callback confirms that a hash match is a real name match; number stores the index
  // given to each item.
  OX_TRY(CountSortedNames(keys.get(), n, same, number));
  // Freed before recursing, so only one level's key array is held at a time.
  keys.reset();
  return NumberChildren(nodes, n, mode, view);
}

Status BuildEntryList(const PointerList& nodes, const char* prefix, const NamingMode& mode, int view,
                      DiskListing* listing) {
  NameBuffer name;
  size_t prefixLength = strlen(prefix);
  for (uint32_t i = 0; i < nodes.count(); ++i) {
    TreeNode* node = nodes.ptr<TreeNode>(i);
    OX_TRY(EntryDisplayName(node, mode, view, true, &name));
    // Two bytes are kept beyond prefix and name, for the backslash and the terminator: prefix 10
    // and name 5 need 17.
    if (prefixLength + name.length + 2 > host::kNameField) return ShownMessage("Path too long");
    // Top-level entries have an empty prefix and get no separator: name A gives "A", but under
    // prefix GAMES it gives "GAMES\A".
    size_t pathLength = prefixLength + (prefixLength ? 1 : 0) + name.length;
    char* path = listing->paths.Reserve(static_cast<uint32_t>(pathLength));
    if (!path) return OutOfMemory();
    memcpy(path, prefix, prefixLength);
    size_t at = prefixLength;
    if (prefixLength) path[at++] = '\\';
    // The +1 also copies the terminator that follows the name text.
    memcpy(path + at, name.text, name.length + 1);
    ListedEntry* listed;
    OX_TRY(listing->entries.Append(&listed));
    listed->node = node;
    listed->path = path;
    // Recursing right after the append makes the order pre-order, and this path becomes the prefix
    // of the children.
    OX_TRY(BuildEntryList(node->children, path, mode, view, listing));
  }
  return Success();
}

void FillHeaderRecord(const ListedEntry& entry, const char* archiveName, host::HeaderRecord* record) {
  const TreeNode* node = entry.node;
  uint32_t size = 0, fileTime = 0, attributes = 0;
  // A directory's size stays 0. Its time is read only when it has a DirectoryRecord, so named
  // nodes and absent directories get time 0.
  if (node->isDirectory) {
    attributes = host::kAttrDirectory;
    if (node->hasRecord && node->directoryRecord) fileTime = ReadU32(node->directoryRecord + dirrec::kDateTime);
  } else {
    // A bad data chain gives 0xFFFFFFFF here.
    size = FileDataLength(node);
    fileTime = ReadU32(node->entry + entry::kDateTime);
  }
  FillListedRecord(archiveName, entry.path, size, fileTime, attributes, record);
}

}  // namespace ox::disk
