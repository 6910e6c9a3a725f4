/*
 * Builds disk images in memory, opens them as volumes and checks the directory tree built over
 * them in the Tree and Simple views. Opened owns the image bytes, the volume and the tree, and
 * Build frees any earlier tree first, so one image can be built again and again. Describe turns a
 * subtree into one string, which the tables compare whole. The tests cover tree shape and cycle
 * groups, the flat Simple view and which node a listing enters. They also cover file order and
 * headerless names, file lengths read from the chain, IsGone, and failures that must leave no root
 * and no directory node.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/exports/export_layer.h"
#include "common/base/alloc.h"
#include "common/base/bytes.h"
#include "disk/image/directory_table.h"
#include "disk/tree/directory_tree.h"
#include "image_builder.h"
#include "scoped_faults.h"
#include "skip_or_fail.h"

using namespace ox;
using namespace ox::disk;
using oxtest::FileSpec;
using oxtest::ImageBuilder;

namespace {

// The flags default to 0xB0; 0xA0 makes a headerless file, which gets a generated name.
FileSpec File(const std::string& name, uint8_t flags = 0xB0, std::vector<uint8_t> data = {}) {
  FileSpec f;
  f.name = name;
  f.flags = flags;
  f.data = std::move(data);
  return f;
}

// Built by appending: GCC 12 warns wrongly about "literal" + std::string.
std::string Numbered(const char* prefix, int n) {
  std::string text(prefix);
  text += std::to_string(n);
  return text;
}

// "#n" for a directory ("#n-" when absent), a file's header name or generated
// name, a named node's name; children in brackets.
std::string Describe(const TreeNode* node) {
  std::string text;
  if (!node->hasRecord) {
    text = node->name;
  } else if (node->isDirectory) {
    text = Numbered("#", node->directoryNumber) + (node->directoryRecord ? "" : "-");
  } else if (node->generatedName[0]) {
    text = node->generatedName;
  } else {
    // The trailing space padding is cut off. On an all-space name find_last_not_of returns npos,
    // and npos + 1 wraps to 0, so the name becomes empty.
    text.assign(reinterpret_cast<const char*>(node->entry + entry::kName), entry::kNameLength);
    text.erase(text.find_last_not_of(' ') + 1);
  }
  if (node->children.count()) {
    text += "(";
    for (uint32_t i = 0; i < node->children.count(); ++i) {
      if (i) text += " ";
      text += Describe(node->children.ptr<TreeNode>(i));
    }
    text += ")";
  }
  return text;
}

// An image opened as a volume, and the tree built over it.
struct Opened {
  // The volume is opened over the bytes this object holds, and file nodes point into those bytes,
  // so the bytes must outlive the volume and the tree.
  explicit Opened(ImageBuilder& builder) : bytes(builder.Build()) {
    EXPECT_TRUE(OpenVolume(&volume, bytes.data(), static_cast<uint32_t>(bytes.size()), true).ok());
  }
  ~Opened() { Free(); }
  // Freeing first lets a test build again, for another view or after a failure, without leaking
  // the earlier tree.
  Status Build(int32_t view) {
    Free();
    return BuildDirectoryTree(view, &volume, &tree);
  }
  void Free() { FreeDirectoryTree(&tree); }
  bool NoDirectoryNodes() const {
    for (TreeNode* node : tree.directoryNodes)
      if (node) return false;
    return true;
  }
  std::vector<uint8_t> bytes;
  DiskVolume volume{};
  DirectoryTree tree{};
};

using ImageSetup = std::function<void(ImageBuilder&)>;

// 3 and 5 name each other as parent, so they form a cycle with no top-level member, and 7 hangs
// under 5. Each directory gets one file.
void CycleWithChild(ImageBuilder& b) {
  b.AddDirectory(0, 0, "top");
  b.AddDirectory(3, 5, "three");
  b.AddDirectory(5, 3, "five");
  b.AddDirectory(7, 5, "seven");
  b.AddFile(5, File("f5"));
  b.AddFile(3, File("f3"));
  b.AddFile(7, File("f7"));
  b.AddFile(0, File("f0"));
}

// Downwards, the first directory added is the top, numbered length - 1, and each later one sits
// one below its parent. For length 3 that gives 2 under itself, 1 under 2 and 0 under 1. Upwards,
// 0 is the top.
void ParentChain(ImageBuilder& b, bool downwards, int length) {
  for (int i = 0; i < length; ++i) {
    int number = downwards ? length - 1 - i : i;  // the chain's top comes first
    int parent = i == 0 ? number : (downwards ? number + 1 : number - 1);
    b.AddDirectory(number, parent, "d");
  }
}

// 129 directories: 0 top-level, then 1 under 0, 2 under 1, ... in the given numbering.
std::string ChainDescription(bool downwards, int length) {
  // The outer brackets hold the root's children. For length 3 downwards the parts are #2( #1( #0,
  // closed by three brackets: (#2(#1(#0))).
  std::string text;
  for (int i = 0; i < length; ++i) text += Numbered("#", downwards ? length - 1 - i : i) + (i + 1 < length ? "(" : "");
  return "(" + text + std::string(static_cast<size_t>(length), ')');
}

}  // namespace

// Each tree must match its description, the root must be unnamed, and a directory node must exist
// exactly for the slots in use. Top-level entries, subdirectories and cycle groups appear in the
// order their components complete, with subdirectories before files. The two chain cases show the
// depth limit: 129 directories numbered upwards build, while 128 downwards is the most that
// builds.
TEST(BuildDirectoryTree, ShapesOfTheTreeView) {
  struct Case {
    const char* what;
    ImageSetup setup;
    std::string expected;
  } cases[] = {
      {"fresh image", [](ImageBuilder&) {}, ""},
      {"only directory 0", [](ImageBuilder& b) { b.AddDirectory(0, 0, "top"); b.AddFile(0, File("a")); }, "(#0(a))"},
      {"9 under 0 and 4 under 9",
       [](ImageBuilder& b) {
         b.AddDirectory(0, 0, "top");
         b.AddDirectory(4, 9, "four");
         b.AddDirectory(9, 0, "nine");
         b.AddFile(0, File("a"));
         b.AddFile(9, File("b"));
       },
       "(#0(#9(#4 b) a))"},
      {"subdirectories before files, in component order",
       [](ImageBuilder& b) {
         b.AddDirectory(2, 2, "top");
         b.AddFile(2, File("a"));
         b.AddDirectory(6, 2, "six");
         b.AddDirectory(1, 2, "one");  // completes after 2, before 6
         b.AddFile(2, File("b"));
       },
       "(#2(#1 #6 a b))"},
      {"3 and 5 each other's parent, 7 under 5", CycleWithChild, "(#0(f0) CYCLE1(#3(f3) #5(#7(f7) f5)))"},
      {"two cycles numbered in component order",
       [](ImageBuilder& b) {
         // The 8-9-10 cycle completes before 20 and 21, so it is CYCLE1 even though 20 and 21 are
         // added first.
         b.AddDirectory(20, 21, "a");
         b.AddDirectory(21, 20, "b");
         b.AddDirectory(8, 9, "c");
         b.AddDirectory(9, 10, "d");
         b.AddDirectory(10, 8, "e");
         b.AddDirectory(30, 30, "top");
       },
       "(CYCLE1(#8 #9 #10) CYCLE2(#20 #21) #30)"},
      {"a child numbered below its parent that is numbered below its own parent",
       [](ImageBuilder& b) {
         // The search reaches 30 first and climbs through 40 to 50, completing 50, 40 and 30
         // before it reaches 45. That is why #40 is listed ahead of #45.
         b.AddDirectory(50, 50, "top");
         b.AddDirectory(40, 50, "mid");
         b.AddDirectory(30, 40, "low");
         b.AddDirectory(45, 50, "other");
       },
       "(#50(#40(#30) #45))"},
      {"129 directories numbered upwards", [](ImageBuilder& b) { ParentChain(b, false, 129); }, ChainDescription(false, 129)},
      {"128 directories numbered downwards", [](ImageBuilder& b) { ParentChain(b, true, 128); }, ChainDescription(true, 128)},
  };
  for (const auto& c : cases) {
    ImageBuilder builder;
    c.setup(builder);
    Opened image(builder);
    ASSERT_TRUE(image.Build(kViewTree).ok()) << c.what;
    EXPECT_EQ(Describe(image.tree.root), c.expected) << c.what;
    EXPECT_EQ(image.tree.root->name[0], '\0');
    for (uint32_t i = 0; i < kDirectoryCount; ++i) {
      TreeNode* node = image.tree.directoryNodes[i];
      EXPECT_EQ(node != nullptr, IsSlotInUse(image.volume, static_cast<int32_t>(i))) << c.what << ", #" << i;
    }
  }
}

// The cycle becomes a group node with no record and directory number -1. Its members keep their
// own nodes and are flagged inCycle, while 0 and 7 are not. Since 0 and the group are both
// top-level, the listing stays at the root.
TEST(BuildDirectoryTree, CycleGroupsAndTheirMembersAreMarked) {
  ImageBuilder builder;
  CycleWithChild(builder);
  Opened image(builder);
  ASSERT_TRUE(image.Build(kViewTree).ok());
  TreeNode* group = image.tree.root->children.ptr<TreeNode>(1);
  EXPECT_TRUE(group->cycleGroup && group->isDirectory && !group->hasRecord);
  EXPECT_STREQ(group->name, "CYCLE1");
  EXPECT_EQ(group->directoryNumber, -1);
  const DirectoryTree& v = image.tree;
  EXPECT_TRUE(v.directoryNodes[3]->inCycle && v.directoryNodes[5]->inCycle);
  EXPECT_FALSE(v.directoryNodes[7]->inCycle || v.directoryNodes[0]->inCycle);
  EXPECT_FALSE(v.directoryNodes[3]->cycleGroup);
  EXPECT_EQ(ListingRoot(image.tree.root, kViewTree), image.tree.root);
}

// The Simple view ignores parents, so directory 1 under the unused 200 builds here. The root gets
// one child per number from 0 to 255, in number order, each the node in directoryNodes. A number
// not in use gets a node with no record and no children, which IsGone reports as gone, and no node
// is flagged inCycle.
TEST(BuildDirectoryTree, SimpleViewListsAllNumbersFlat) {
  ImageBuilder builder;
  CycleWithChild(builder);
  builder.AddDirectory(1, 200, "orphan");  // its parent is not in use: no matter here
  Opened image(builder);
  ASSERT_TRUE(image.Build(kViewSimple).ok());
  ASSERT_EQ(image.tree.root->children.count(), 256u);
  for (uint32_t i = 0; i < 256; ++i) {
    TreeNode* node = image.tree.root->children.ptr<TreeNode>(i);
    EXPECT_EQ(node, image.tree.directoryNodes[i]);
    EXPECT_EQ(node->directoryNumber, static_cast<int32_t>(i));
    EXPECT_TRUE(node->hasRecord && node->isDirectory);
    bool present = i == 0 || i == 1 || i == 3 || i == 5 || i == 7;
    EXPECT_EQ(node->directoryRecord != nullptr, present) << i;
    EXPECT_EQ(IsGone(node), present ? 0 : 1) << i;
    if (!present) {
      EXPECT_EQ(node->children.count(), 0u) << i;
    }
  }
  EXPECT_EQ(Describe(image.tree.directoryNodes[5]), "#5(f5)");
  EXPECT_EQ(Describe(image.tree.directoryNodes[3]), "#3(f3)");
  EXPECT_FALSE(image.tree.directoryNodes[3]->inCycle);
  EXPECT_EQ(ListingRoot(image.tree.root, kViewSimple), image.tree.root);
}

TEST(BuildDirectoryTree, FreshImageInTheSimpleView) {
  ImageBuilder builder;
  Opened image(builder);
  ASSERT_TRUE(image.Build(kViewSimple).ok());
  ASSERT_EQ(image.tree.root->children.count(), 256u);
  for (uint32_t i = 0; i < 256; ++i) {
    TreeNode* node = image.tree.root->children.ptr<TreeNode>(i);
    EXPECT_EQ(node->directoryRecord, nullptr);
    EXPECT_EQ(node->children.count(), 0u);
  }
}

// Directory 0 is entered only in the Tree view, and only when it is the root's sole child, with or
// without subdirectories. A lone 1, two top-level directories, a cycle or a fresh image keep the
// root.
TEST(ListingRoot, EntersALoneDirectoryZeroInTheTreeViewOnly) {
  struct Case {
    const char* what;
    ImageSetup setup;
    int32_t view;
    int32_t entered;  // directory number, or -1 for the root
  } cases[] = {
      {"only 0, Tree", [](ImageBuilder& b) { b.AddDirectory(0, 0, "top"); }, kViewTree, 0},
      {"only 0, Simple", [](ImageBuilder& b) { b.AddDirectory(0, 0, "top"); }, kViewSimple, -1},
      {"0 with 1 under it", [](ImageBuilder& b) { b.AddDirectory(0, 0, "top"); b.AddDirectory(1, 0, "sub"); }, kViewTree, 0},
      {"only 1", [](ImageBuilder& b) { b.AddDirectory(1, 1, "top"); }, kViewTree, -1},
      {"0 and 1 top-level", [](ImageBuilder& b) { b.AddDirectory(0, 0, "a"); b.AddDirectory(1, 1, "b"); }, kViewTree, -1},
      {"0 and 1 a cycle", [](ImageBuilder& b) { b.AddDirectory(0, 1, "a"); b.AddDirectory(1, 0, "b"); }, kViewTree, -1},
      {"fresh", [](ImageBuilder&) {}, kViewTree, -1},
  };
  for (const auto& c : cases) {
    ImageBuilder builder;
    c.setup(builder);
    Opened image(builder);
    ASSERT_TRUE(image.Build(c.view).ok()) << c.what;
    TreeNode* listed = ListingRoot(image.tree.root, c.view);
    EXPECT_EQ(listed, c.entered < 0 ? image.tree.root : image.tree.directoryNodes[c.entered]) << c.what;
  }
}

// Of directory 1's files only the 0xA0 one is listed. Headerless files are numbered across the
// whole image, with directory 0's before directory 1's. So 0's two take headerless1 and
// headerless2, and the one in 1 takes headerless3 though it comes first on disk.
TEST(BuildDirectoryTree, ListsFilesInDiskOrderAndNamesHeaderlessOnesAcrossTheImage) {
  ImageBuilder builder;
  builder.AddDirectory(0, 0, "top");
  builder.AddDirectory(1, 0, "sub");
  builder.AddFile(1, File("h1", 0xA0));  // on disk before the one in 0, numbered after it
  builder.AddFile(1, File("x", 0xA1));   // not a listed file
  builder.AddFile(1, File("x", 0xE0));
  builder.AddFile(1, File("x", 0x20));
  builder.AddFile(1, File("x", 0x30));  // deleted
  builder.AddFile(0, File("h0", 0xA0));
  std::vector<uint32_t> offsets;
  for (int i = 0; i < 40; ++i) {  // runs on into the directory's second sector
    offsets.push_back(builder.AddFile(0, File(Numbered("n", i), i == 35 ? 0xA0 : 0xB0)));
  }
  for (int32_t view : {kViewTree, kViewSimple}) {
    Opened image(builder);
    ASSERT_TRUE(image.Build(view).ok());
    TreeNode* zero = image.tree.directoryNodes[0];
    TreeNode* one = image.tree.directoryNodes[1];
    EXPECT_EQ(Describe(one), "#1(headerless3)");
    uint32_t first = view == kViewTree ? 1 : 0;  // directory 1 comes first in the Tree view
    ASSERT_EQ(zero->children.count(), first + 41);
    EXPECT_STREQ(zero->children.ptr<TreeNode>(first)->generatedName, "headerless1");
    for (uint32_t i = 0; i < 40; ++i) {
      TreeNode* file = zero->children.ptr<TreeNode>(first + 1 + i);
      EXPECT_EQ(file->entry, image.bytes.data() + offsets[i]) << i;  // a pointer into the image, not a copy
      EXPECT_TRUE(file->hasRecord && !file->isDirectory);
      EXPECT_EQ(file->directoryNumber, -1);
      EXPECT_STREQ(file->generatedName, i == 35 ? "headerless2" : "");
    }
  }
}

// FileDataLength follows the FAT chain from the entry's first sector instead of reading the body
// length field. "claims" says 99999 but measures 10, and "sized" still gives 1500 after the top
// bits of its first sector field are set. "broken", whose chain reaches a free sector, gives
// 0xFFFFFFFF.
TEST(FileDataLength, MeasuresTheChainNotTheBodyLength) {
  ImageBuilder builder;
  builder.AddDirectory(0, 0, "top");
  builder.AddFile(0, File("empty"));
  uint32_t sized = builder.AddFile(0, File("sized", 0xB0, std::vector<uint8_t>(1500, 7)));
  uint32_t claims = builder.AddFile(0, File("claims", 0xB0, std::vector<uint8_t>(10, 7)));
  uint32_t broken = builder.AddFile(0, File("broken", 0xB0, std::vector<uint8_t>(3000, 7)));
  auto& bytes = builder.bytes();
  WriteU32(bytes.data() + claims + entry::kBodyLength, 99999);
  uint32_t brokenFirst = ReadU16(bytes.data() + broken + entry::kFirstSector);
  builder.SetFat(brokenFirst + 1, 0);  // the chain's second sector is free
  WriteU16(bytes.data() + sized + entry::kFirstSector,
           static_cast<uint16_t>(ReadU16(bytes.data() + sized + entry::kFirstSector) | 0xC000));  // high bits ignored
  Opened image(builder);
  ASSERT_TRUE(image.Build(kViewTree).ok());
  TreeNode* zero = image.tree.directoryNodes[0];
  ASSERT_EQ(Describe(zero), "#0(empty sized claims broken)");
  std::vector<uint32_t> lengths;
  for (uint32_t i = 0; i < 4; ++i) lengths.push_back(FileDataLength(zero->children.ptr<TreeNode>(i)));
  EXPECT_EQ(lengths, (std::vector<uint32_t>{0, 1500, 10, 0xFFFFFFFFu}));
}

// A node with a record is judged from the disk bytes at each call, so editing the image after the
// build changes the answer. The root and the group have no record and follow only their removed
// flag.
TEST(IsGone, FollowsTheDiskForRecordsAndTheFlagForNamedNodes) {
  ImageBuilder builder;
  CycleWithChild(builder);
  Opened image(builder);
  ASSERT_TRUE(image.Build(kViewTree).ok());
  TreeNode* group = image.tree.root->children.ptr<TreeNode>(1);
  TreeNode* seven = image.tree.directoryNodes[7];
  TreeNode* file = seven->children.ptr<TreeNode>(0);
  EXPECT_FALSE(IsGone(image.tree.root) || IsGone(group) || IsGone(seven) || IsGone(file));
  group->removed = 1;
  EXPECT_TRUE(IsGone(group));
  file->entry[entry::kFlags] = 0x20;  // deletion clears bit 7
  EXPECT_TRUE(IsGone(file));
  file->entry[entry::kFlags] = 0xA0;  // the header bit is free
  EXPECT_FALSE(IsGone(file));
  uint8_t* slot = DirectorySlotBytes(image.volume, 7);
  slot[slot::kWord + 1] &= 0x7F;  // marker still 0x80
  EXPECT_TRUE(IsGone(seven));
  slot[slot::kWord + 1] |= 0x80;
  // An in-use byte other than 0x80 also counts as gone, even with the word's high bit set again.
  slot[slot::kInUse] = 0x81;
  EXPECT_TRUE(IsGone(seven));
}

// Each case checks the host code, the message where one is given and whether it is shown. A parent
// not in use gives a shown message; directory sectors the image or FAT cannot reach, and a broken
// directory chain, give host code 12. Every case must leave no root and no directory node.
TEST(BuildDirectoryTree, FailuresReleaseEverything) {
  struct Case {
    const char* what;
    ImageSetup setup;
    int32_t view;
    int32_t host;
    const char* message;  // nullptr: a host code
    bool shown;
  } cases[] = {
      {"parent 200 not in use", [](ImageBuilder& b) { CycleWithChild(b); b.AddDirectory(9, 200, "x"); b.AddFile(9, File("f")); },
       kViewTree, 1, "Invalid directory structure", true},
      {"129 directories numbered downwards", [](ImageBuilder& b) { ParentChain(b, true, 129); b.AddFile(0, File("f")); },
       kViewTree, 1, "Overflow of Stack", false},
      {"directory beyond the image, Tree",
       [](ImageBuilder& b) { CycleWithChild(b); b.AddDirectory(8, 8, "x"); WriteU16(b.Slot(8) + 2, 0x8000 | 1804); },
       kViewTree, 12, nullptr, false},
      {"directory beyond the image, Simple",
       [](ImageBuilder& b) { CycleWithChild(b); b.AddDirectory(8, 8, "x"); WriteU16(b.Slot(8) + 2, 0x8000 | 1804); },
       kViewSimple, 12, nullptr, false},
      {"directory chain broken after the files of others were loaded",
       [](ImageBuilder& b) {
         CycleWithChild(b);
         uint32_t s = b.AddDirectory(200, 0, "x");
         b.SetFat(s, 0);
       },
       kViewTree, 12, nullptr, false},
      {"directory in an image sector the FAT cannot describe",
       [](ImageBuilder& b) { CycleWithChild(b); b.AddDirectory(8, 8, "x"); WriteU16(b.Slot(8) + 2, 0x8000 | 2100); },
       kViewSimple, 12, nullptr, false},
  };
  for (const auto& c : cases) {
    ImageBuilder builder(2200);
    c.setup(builder);
    Opened image(builder);
    Status s = image.Build(c.view);
    EXPECT_EQ(ToHostResult(s), c.host) << c.what;
    if (c.message) {
      EXPECT_STREQ(s.message(), c.message) << c.what;
    }
    EXPECT_EQ(s.shown() != 0, c.shown) << c.what;
    EXPECT_EQ(image.tree.root, nullptr) << c.what;
    EXPECT_TRUE(image.NoDirectoryNodes()) << c.what;
  }
}

// A parent not in use and a chain too deep for the search both fail the Tree view. The Simple view
// does not follow parents, so it still builds all 256 entries.
TEST(BuildDirectoryTree, ImagesTheTreeViewRefusesOpenInTheSimpleView) {
  for (ImageSetup setup : std::vector<ImageSetup>{[](ImageBuilder& b) { b.AddDirectory(9, 200, "x"); },
                                         [](ImageBuilder& b) { ParentChain(b, true, 129); }}) {
    ImageBuilder builder;
    setup(builder);
    Opened image(builder);
    ASSERT_FALSE(image.Build(kViewTree).ok());
    ASSERT_TRUE(image.Build(kViewSimple).ok());
    EXPECT_EQ(image.tree.root->children.count(), 256u);
  }
}

// A first build per view records the expected description; then allocation n fails for n = 1, 2,
// ... until a build succeeds. Each failed run must give host code 11 and leave nothing behind, and
// the last run must rebuild the same tree. The image has a cycle, a subdirectory, a headerless
// file, and enough files to spill directory 0 into a second sector.
TEST(BuildDirectoryTree, EveryFailedAllocationIsOutOfMemoryAndLeaksNothing) {
  ImageBuilder builder;
  CycleWithChild(builder);
  builder.AddDirectory(1, 0, "sub");
  builder.AddDirectory(11, 12, "a");
  builder.AddDirectory(12, 11, "b");
  builder.AddFile(1, File("h", 0xA0));
  for (int i = 0; i < 35; ++i) builder.AddFile(0, File(Numbered("f", i)));
  for (int32_t view : {kViewTree, kViewSimple}) {
    Opened image(builder);
    ASSERT_TRUE(image.Build(view).ok());
    std::string expected = Describe(image.tree.root);
    image.Free();
    for (uint64_t n = 1;; ++n) {
      oxtest::ScopedAllocationFailure failing(n);
      Status s = image.Build(view);
      failing.Disarm();
      if (s.ok()) {
        EXPECT_EQ(Describe(image.tree.root), expected);
        EXPECT_GT(n, 300u) << view;
        break;
      }
      ASSERT_EQ(ToHostResult(s), 11) << "view " << view << ", allocation " << n;
      EXPECT_EQ(image.tree.root, nullptr);
      EXPECT_TRUE(image.NoDirectoryNodes());
    }
  }
}

// OpenDirectoryChain accepts 0 and leaves the reader at byte 32, just past the directory record. A
// number not in use gives a shown ERROR 686, and a slot pointing past the image gives ERROR 687.
// Directory 2, after the FAT entry at first + 2 is cleared, gives host code 12.
TEST(OpenDirectoryChain, RefusesUnusedAndMisplacedDirectories) {
  ImageBuilder builder(2200);
  uint32_t first = builder.AddDirectory(0, 0, "top");
  builder.AddDirectory(1, 1, "far");
  builder.AddDirectory(2, 2, "free");
  WriteU16(builder.Slot(1) + 2, 0x8000 | 2200);
  builder.SetFat(first + 2, 0);
  builder.AddFile(0, File("a"));
  Opened image(builder);
  struct Case {
    int32_t number;
    int32_t host;
    const char* message;
  } cases[] = {{0, 0, nullptr}, {3, 1, "ERROR 686"}, {1, 1, "ERROR 687"}, {2, 12, nullptr}};
  for (const auto& c : cases) {
    ChainReader reader{};
    Status s = OpenDirectoryChain(&reader, &image.volume, c.number);
    EXPECT_EQ(ToHostResult(s), c.host) << c.number;
    if (c.message) {
      EXPECT_STREQ(s.message(), c.message);
      EXPECT_TRUE(s.shown());
    }
    if (s.ok()) {
      EXPECT_EQ(reader.position, 32u);
    }
  }
  // A named node has no directory to read, so LoadDirectoryFiles refuses it with a shown ERROR
  // 675. Set up as directory 0, the same node points at the record in the image (sector times
  // 1024) and loads its file.
  NodePool pool{};
  TreeNode* node = NewTreeNode(&pool, &image.volume);
  ASSERT_NE(node, nullptr);
  uint32_t counter = 1;
  ASSERT_TRUE(InitNamedNode(node, "named").ok());
  Status s = LoadDirectoryFiles(&pool, node, &counter);
  EXPECT_STREQ(s.message(), "ERROR 675");
  EXPECT_TRUE(s.shown());
  ASSERT_TRUE(InitDirectoryNode(node, 0).ok());
  EXPECT_EQ(node->directoryRecord, image.bytes.data() + first * 1024);
  ASSERT_TRUE(LoadDirectoryFiles(&pool, node, &counter).ok());
  EXPECT_EQ(Describe(node), "#0(a)");
  DestroyTree(node);
  FreeNode(node);
  ReleaseNodePool(&pool);
}

// Sample images are skipped or fail when absent. Each must build in both views, with 13 files in
// directory 0 and 6 in 1, none of 1's with a broken chain. In the Tree view, directory 0 must be
// entered and 1 must be its first child.
TEST(BuildDirectoryTree, RealImages) {
  const std::string dir = std::string(OX_SAMPLES_DIR) + "/mbd/";
  for (const char* name : {"mb02plus_MB02-Boot-DMA-fix.mbd", "mb02plus_boot-dma-fix_2018-09-18.mbd"}) {
    auto bytes = oxtest::ReadWholeFile(dir + name);
    if (bytes.empty()) OX_SKIP_OR_FAIL("sample images not found in " << dir);
    DiskVolume volume{};
    ASSERT_TRUE(OpenVolume(&volume, bytes.data(), static_cast<uint32_t>(bytes.size()), true).ok()) << name;
    for (int32_t view : {kViewTree, kViewSimple}) {
      DirectoryTree tree{};
      ASSERT_TRUE(BuildDirectoryTree(view, &volume, &tree).ok()) << name;
      TreeNode* zero = tree.directoryNodes[0];
      TreeNode* one = tree.directoryNodes[1];
      ASSERT_TRUE(zero && one && zero->directoryRecord && one->directoryRecord) << name;
      uint32_t files0 = 0, files1 = 0;
      for (uint32_t i = 0; i < zero->children.count(); ++i) files0 += !zero->children.ptr<TreeNode>(i)->isDirectory;
      for (uint32_t i = 0; i < one->children.count(); ++i) files1 += !one->children.ptr<TreeNode>(i)->isDirectory;
      EXPECT_EQ(files0, 13u) << name;
      EXPECT_EQ(files1, 6u) << name;
      if (view == kViewTree) {
        EXPECT_EQ(ListingRoot(tree.root, view), zero) << name;
        EXPECT_EQ(zero->children.ptr<TreeNode>(0), one) << name;
      }
      for (uint32_t i = 0; i < one->children.count(); ++i)
        EXPECT_NE(FileDataLength(one->children.ptr<TreeNode>(i)), 0xFFFFFFFFu) << name;
      FreeDirectoryTree(&tree);
    }
  }
}
