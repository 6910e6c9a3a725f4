// The directories and files of an image as a tree of TreeNode objects, in the
// Simple view (every directory number flat under the root) or the Tree view
// (directories nested by their parent numbers, cycles gathered in groups).
#pragma once
#include <cstdint>

#include "common/settings/settings.h"
#include "common/base/status.h"
#include "disk/tree/tree_node.h"
#include "disk/image/volume.h"

namespace ox::disk {

// The views are the values of the DirStructViewMode setting.
using ox::kViewSimple;
using ox::kViewTree;

// A built tree: its root, and by number the node of each directory it has. The table
// holds every directory node once, attached or not, so a failed build frees through it
// and a writing operation finds any directory by its number.
struct DirectoryTree {
  TreeNode* root;
  TreeNode* directoryNodes[kDirectoryCount];
  NodePool nodes;  // where every node of the tree lives
};

// Builds the tree of the volume, root and table. On failure tree->root is nullptr and
// nothing built is left behind.
Status BuildDirectoryTree(int32_t view, DiskVolume* volume, DirectoryTree* tree);
// Frees every node of a built tree (the root holds them all); the tree is then empty.
void FreeDirectoryTree(DirectoryTree* tree);
// The node whose children form the top level of the listing: in the Tree view a
// lone directory 0 under the root, else the root.
TreeNode* ListingRoot(TreeNode* root, int32_t view);

// A reader of directory `number`'s chain, positioned after its DirectoryRecord.
Status OpenDirectoryChain(ChainReader* reader, DiskVolume* volume, int32_t number);
// Appends a node for every listed file of the directory, in on-disk order. Files
// without a header are named "headerless" + *counter, which then goes up by one.
Status LoadDirectoryFiles(NodePool* nodes, TreeNode* directory, uint32_t* counter);

}  // namespace ox::disk
