#include "disk/tree/directory_tree.h"

#include <cstdio>
#include <cstring>

#include "disk/tree/directory_graph.h"
#include "disk/image/directory_table.h"
#include "disk/image/layout.h"

namespace ox::disk {

namespace {

// prefix followed by n in decimal, cut to the 19 characters a node name holds.
void NumberedName(char (&out)[kNodeNameSize], const char* prefix, uint32_t n) {
  char text[32];
  snprintf(text, sizeof text, "%s%lu", prefix, static_cast<unsigned long>(n));
  size_t length = strlen(text);
  if (length > kNodeNameSize - 1) length = kNodeNameSize - 1;
  memcpy(out, text, length);
  out[length] = '\0';
}

}  // namespace

Status OpenDirectoryChain(ChainReader* reader, DiskVolume* v, int32_t number) {
  if (number < 0 || number >= static_cast<int32_t>(kDirectoryCount) || !IsSlotInUse(*v, number))
    return ShownMessage("ERROR 686");
  uint32_t first = SlotFirstSector(*v, number);
  if (first >= v->sectorCount) return ShownMessage("ERROR 687");
  OX_TRY(OpenChain(reader, v, static_cast<int32_t>(first), true));
  uint8_t record[kRecordSize];
  if (reader->length % kRecordSize != 0 || ReadChain(reader, record, kRecordSize) < kRecordSize)
    return HostCode(kHostBadData);
  return Success();
}

namespace {

bool IsListedFile(const uint8_t* record) {
  return (record[entry::kFlags] & entry::kListedMask) == entry::kListedValue;
}

// The listed files of a directory, counted before their nodes are made.
Status CountListedFiles(DiskVolume* v, int32_t number, uint32_t* count) {
  ChainReader reader{};
  OX_TRY(OpenDirectoryChain(&reader, v, number));
  uint8_t record[kRecordSize];
  *count = 0;
  while (ReadChain(&reader, record, kRecordSize) == kRecordSize) *count += IsListedFile(record) ? 1 : 0;
  return Success();
}

}  // namespace

Status LoadDirectoryFiles(NodePool* nodes, TreeNode* directory, uint32_t* counter) {
  if (!directory->hasRecord || !directory->isDirectory) return ShownMessage("ERROR 675");
  DiskVolume* v = directory->volume;
  uint32_t listed;
  OX_TRY(CountListedFiles(v, directory->directoryNumber, &listed));
  OX_TRY(ReserveNodes(nodes, listed));
  ChainReader reader{};
  OX_TRY(OpenDirectoryChain(&reader, v, directory->directoryNumber));
  for (;;) {
    // Whole sectors hold whole records, so the next record starts where the reader stands.
    uint8_t* where = reader.current < 0 ? nullptr
                                        : SectorBytes(*v, static_cast<uint32_t>(reader.current)) +
                                              reader.position % kSectorSize;
    uint8_t record[kRecordSize];
    if (ReadChain(&reader, record, kRecordSize) < kRecordSize) return Success();
    uint8_t flags = record[entry::kFlags];
    if (!IsListedFile(record)) continue;
    TreeNode* file = NewTreeNode(nodes, v);
    if (!file) return OutOfMemory();
    file->hasRecord = 1;
    file->entry = where;
    if (!(flags & entry::kHasHeader)) {
      NumberedName(file->generatedName, "headerless", *counter);
      *counter += 1;
    }
    // A file's children list stays empty and owns no block: a directory of 60,000 files
    // makes 60,000 fewer allocations.
    Status s = directory->children.Append(file);
    if (s.failed()) {
      FreeNode(file);
      return s;
    }
  }
}

namespace {

// Tree view: present directories only, each with its edge to its parent number.
Status MakeDirectoryNodes(bool tree, DiskVolume* v, NodePool* nodes, TreeNode** table, DirectoryGraph* graph) {
  for (int32_t i = 0; i < static_cast<int32_t>(kDirectoryCount); ++i) {
    if (tree && !IsSlotInUse(*v, i)) continue;
    TreeNode* node = NewTreeNode(nodes, v);
    if (!node) return OutOfMemory();
    table[i] = node;
    OX_TRY(InitDirectoryNode(node, i));
    if (tree) OX_TRY(AddEdge(graph, i, node->directoryRecord[dirrec::kParent]));
  }
  return Success();
}

Status ListFlat(TreeNode* const* table, TreeNode* root) {
  for (uint32_t i = 0; i < kDirectoryCount; ++i) OX_TRY(root->children.Append(table[i]));
  return Success();
}

Status AddCycleGroup(DiskVolume* v, NodePool* nodes, TreeNode* const* table, const DirectoryGraph& graph, int32_t component,
                     uint32_t k, TreeNode* root) {
  TreeNode* group = NewTreeNode(nodes, v);
  if (!group) return OutOfMemory();
  char name[kNodeNameSize];
  NumberedName(name, "CYCLE", k);
  Status s = InitNamedNode(group, name);
  if (s.ok()) s = root->children.Append(group);
  if (s.failed()) {
    FreeNode(group);
    return s;
  }
  group->cycleGroup = 1;
  for (uint32_t d = 0; d < kDirectoryCount; ++d) {
    TreeNode* node = table[d];
    if (!node || graph.components[d] != component) continue;
    node->inCycle = 1;
    OX_TRY(group->children.Append(node));
  }
  return Success();
}

// Nests the directories by their parent numbers, taking components in ascending number.
Status NestDirectories(DiskVolume* v, NodePool* nodes, TreeNode* const* table, DirectoryGraph* graph, TreeNode* root) {
  OX_TRY(FindComponents(graph));
  uint32_t present[kDirectoryCount] = {};
  int32_t member[kDirectoryCount] = {};
  for (int32_t d = 0; d < static_cast<int32_t>(kDirectoryCount); ++d) {
    if (!table[d]) continue;
    int32_t c = graph->components[d];
    present[c] += 1;
    member[c] = d;
  }
  uint32_t groups = 0;
  for (int32_t c = 0; c < static_cast<int32_t>(kDirectoryCount); ++c) {
    if (present[c] == 1) {
      TreeNode* node = table[member[c]];
      int32_t parent = node->directoryRecord[dirrec::kParent];
      if (parent == member[c]) {
        OX_TRY(root->children.Append(node));
      } else if (table[parent]) {
        OX_TRY(table[parent]->children.Append(node));
      } else {
        return ShownMessage("Invalid directory structure");
      }
    } else if (present[c] > 1) {
      OX_TRY(AddCycleGroup(v, nodes, table, *graph, c, ++groups, root));
    }
  }
  return Success();
}

Status LoadAllFiles(NodePool* nodes, TreeNode* const* table) {
  uint32_t counter = 1;
  for (uint32_t i = 0; i < kDirectoryCount; ++i) {
    TreeNode* node = table[i];
    if (node && !IsGone(node)) OX_TRY(LoadDirectoryFiles(nodes, node, &counter));
  }
  return Success();
}

// A build can fail with directory nodes not yet attached anywhere, so the
// table, which holds each of them once, decides what is freed.
void ReleasePartialTree(TreeNode* root, TreeNode** table, NodePool* nodes) {
  for (uint32_t i = 0; i < root->children.count(); ++i) {
    TreeNode* child = root->children.ptr<TreeNode>(i);
    if (!child->hasRecord) FreeNode(child);  // a cycle group; its members are in the table
  }
  FreeNode(root);
  // Files first: a directory's children include other directories of the table.
  for (uint32_t i = 0; i < kDirectoryCount; ++i) {
    TreeNode* node = table[i];
    if (!node) continue;
    for (uint32_t j = 0; j < node->children.count(); ++j) {
      TreeNode* child = node->children.ptr<TreeNode>(j);
      if (!child->isDirectory) {
        DestroyTree(child);
        FreeNode(child);
      }
    }
  }
  for (uint32_t i = 0; i < kDirectoryCount; ++i) {
    FreeNode(table[i]);
    table[i] = nullptr;
  }
  ReleaseNodePool(nodes);
}

}  // namespace

Status BuildDirectoryTree(int32_t view, DiskVolume* v, DirectoryTree* out) {
  out->root = nullptr;
  TreeNode** table = out->directoryNodes;
  const bool tree = view == kViewTree;  // the settings allow only the two views
  // Cleared first, so that no failure leaves the table naming nodes of an earlier tree.
  memset(table, 0, sizeof out->directoryNodes);
  out->nodes = NodePool{};
  NodePool* nodes = &out->nodes;
  DirectoryGraph graph;
  OX_TRY(InitGraph(&graph));
  TreeNode* root = NewTreeNode(nodes, v);
  if (!root) return OutOfMemory();
  Status s = InitNamedNode(root, "");
  if (s.ok()) s = MakeDirectoryNodes(tree, v, nodes, table, &graph);
  if (s.ok()) s = tree ? NestDirectories(v, nodes, table, &graph, root) : ListFlat(table, root);
  if (s.ok()) s = LoadAllFiles(nodes, table);
  if (s.failed()) {
    ReleasePartialTree(root, table, nodes);
    return s;
  }
  out->root = root;
  return Success();
}

void FreeDirectoryTree(DirectoryTree* tree) {
  if (tree->root) {
    DestroyTree(tree->root);
    FreeNode(tree->root);
  }
  ReleaseNodePool(&tree->nodes);
  memset(tree, 0, sizeof *tree);
}

TreeNode* ListingRoot(TreeNode* root, int32_t view) {
  if (view == kViewTree && root->children.count() == 1) {
    TreeNode* only = root->children.ptr<TreeNode>(0);
    if (only->directoryRecord && only->directoryNumber == 0) return only;
  }
  return root;
}

}  // namespace ox::disk
