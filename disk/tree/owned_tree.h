// The directory tree a writing operation builds over its in-memory image, freed
// with everything in it when the operation ends, however it ends.
#pragma once
#include "disk/tree/directory_tree.h"

namespace ox::disk {

class OwnedTree {
 public:
  OwnedTree() = default;
  OwnedTree(const OwnedTree&) = delete;
  OwnedTree& operator=(const OwnedTree&) = delete;
  ~OwnedTree() { FreeDirectoryTree(&tree_); }
  DirectoryTree* out() { return &tree_; }
  TreeNode* root() const { return tree_.root; }
  const DirectoryTree& tree() const { return tree_; }

 private:
  DirectoryTree tree_{};
};

}  // namespace ox::disk
