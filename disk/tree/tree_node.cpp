/*
 * Hands out TreeNodes from a chain of pooled blocks and sets them up as directory or named nodes.
 * NewTreeNode takes the next slot of the newest block; when that block is full it adds one twice
 * as large, at most 1024 nodes. ReserveNodes can first add one block of an exact size. FreeNode
 * and DestroyTree release what nodes own, and ReleaseNodePool must come after them to free the
 * blocks.
 */
#include "disk/tree/tree_node.h"

#include <cstring>
#include <new>

#include "common/base/alloc.h"
#include "common/base/bytes.h"
#include "disk/image/directory_table.h"

namespace ox::disk {

// A block header; its nodes follow it in the same allocation, and alignas keeps the first node
// aligned.
struct alignas(TreeNode) NodeBlock {
  NodeBlock* next;
  uint32_t capacity;
  TreeNode* nodes() { return reinterpret_cast<TreeNode*>(this + 1); }
};

namespace {
// Blocks grow from a few nodes, for small images, to about 100 KB each.
constexpr uint32_t kFirstBlockNodes = 16;
constexpr uint32_t kMostBlockNodes = 1024;
}  // namespace

namespace {
bool AddBlock(NodePool* pool, uint32_t capacity) {
  auto* made = static_cast<NodeBlock*>(Allocate(sizeof(NodeBlock) + static_cast<size_t>(capacity) * sizeof(TreeNode)));
  if (!made) return false;
  made->next = pool->blocks;
  made->capacity = capacity;
  pool->blocks = made;
  // used counts only the newest block, so room left in an older block is never used again.
  pool->used = 0;
  return true;
}
}  // namespace

Status ReserveNodes(NodePool* pool, uint32_t n) {
  // Nothing is added when the newest block still has room for n.
  if (pool->blocks && pool->blocks->capacity - pool->used >= n) return Success();
  // Counts up to 1024 add no block. A larger count gets a block of exactly n, so 60,000 files take
  // one block of 60,000 nodes.
  return n <= kMostBlockNodes || AddBlock(pool, n) ? Success() : OutOfMemory();
}

TreeNode* NewTreeNode(NodePool* pool, DiskVolume* volume) {
  NodeBlock* block = pool->blocks;
  if (!block || pool->used == block->capacity) {
    // Sizes run 16, 32, 64 and so on up to 1024, then stay there; a block reserved for 60,000 is
    // followed by one capped at 1024.
    uint32_t capacity = block ? block->capacity * 2 : kFirstBlockNodes;
    if (capacity > kMostBlockNodes) capacity = kMostBlockNodes;
    if (!AddBlock(pool, capacity)) return nullptr;
    block = pool->blocks;
  }
  // Placement new on the raw block memory gives every field its default.
  TreeNode* node = new (block->nodes() + pool->used++) TreeNode();
  node->volume = volume;
  return node;
}

void ReleaseNodePool(NodePool* pool) {
  // The nodes hold nothing more by now: their memory goes with the blocks.
  while (NodeBlock* block = pool->blocks) {
    pool->blocks = block->next;
    Release(block);
  }
  pool->used = 0;
}

Status InitDirectoryNode(TreeNode* node, int32_t number) {
  node->directoryNumber = number;
  node->hasRecord = 1;
  node->isDirectory = 1;
  node->directoryRecord = nullptr;
  const DiskVolume& v = *node->volume;
  if (IsSlotInUse(v, number)) {
    uint32_t s = SlotFirstSector(v, number);
    // A first sector beyond the image is reported as bad data instead of pointing outside it.
    if (s >= v.sectorCount) return HostCode(kHostBadData);
    node->directoryRecord = SectorBytes(v, s);
  }
  return node->children.Init();
}

Status InitNamedNode(TreeNode* node, const char* name) {
  node->hasRecord = 0;
  node->isDirectory = 1;
  node->entry = nullptr;
  size_t n = strlen(name);
  if (n > kNodeNameSize - 1) n = kNodeNameSize - 1;
  memcpy(node->name, name, n);
  node->name[n] = '\0';
  return node->children.Init();
}

void DestroyTree(TreeNode* node) {
  for (uint32_t i = 0; i < node->children.count(); ++i) {
    TreeNode* child = node->children.ptr<TreeNode>(i);
    DestroyTree(child);
    FreeNode(child);
  }
  // No dangling children stay behind, should the node be kept.
  while (node->children.count()) node->children.pop();
}

void FreeNode(TreeNode* node) {
  if (!node) return;
  Release(node->createdName);
  node->createdName = nullptr;
  node->children.Free();
}

uint8_t IsGone(const TreeNode* node) {
  if (!node->hasRecord) return node->removed;
  // Directories are gone when their slot is no longer in use; files are gone when their flags no
  // longer mark them as listed.
  if (node->isDirectory) return IsSlotInUse(*node->volume, node->directoryNumber) ? 0 : 1;
  return (node->entry[entry::kFlags] & entry::kListedMask) != entry::kListedValue ? 1 : 0;
}

uint32_t FileDataLength(const TreeNode* node) {
  const uint8_t* e = node->entry;
  // With a zero body length, no chain is opened.
  if (ReadU32(e + entry::kBodyLength) == 0) return 0;
  ChainReader reader{};
  // Only the bits under kFatValueMask make up the first sector number.
  int32_t first = ReadU16(e + entry::kFirstSector) & kFatValueMask;
  if (OpenChain(&reader, node->volume, first, false).failed()) return 0xFFFFFFFFu;
  return reader.length;
}

}  // namespace ox::disk
