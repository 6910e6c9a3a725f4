// The flat list of entries the host sees: listed names, duplicate numbering,
// paths and prepared header records.
#pragma once
#include <cstdint>

#include "common/listing/entry_array.h"
#include "common/host/host_api.h"
#include "common/naming/naming.h"
#include "common/base/pointer_list.h"
#include "common/base/status.h"
#include "common/listing/text_arena.h"

namespace ox::disk {

struct TreeNode;

// One entry as the host will see it. Only what differs between entries is kept (a
// directory can hold tens of thousands of entries), side by side in one block; the
// host's record is made from it when asked.
struct ListedEntry {
  TreeNode* node;    // its size, time and kind are read from the node when asked for
  const char* path;  // kept in the listing's arena; at most 259 characters
};

struct DiskListing {
  EntryArray<ListedEntry> entries;
  TextArena paths;
};

// The host's full header record of an entry; fields not listed stay 0.
void FillHeaderRecord(const ListedEntry& entry, const char* archiveName, host::HeaderRecord* record);

// The listed name of one node; with `withSuffix` its duplicate suffix too.
Status EntryDisplayName(const TreeNode* node, const NamingMode& mode, int view, bool withSuffix,
                        NameBuffer* name);

// Sets the duplicate index of every node of the list and of all nodes below them.
Status NumberDuplicates(const PointerList& nodes, const NamingMode& mode, int view);

// Appends one ListedEntry per node of the list and of all nodes below, in pre-order.
Status BuildEntryList(const PointerList& nodes, const char* prefix, const NamingMode& mode, int view,
                      DiskListing* listing);

}  // namespace ox::disk
