// A write succeeds only when the image it leaves lists in both views, with exactly the
// entries the call promised; otherwise it fails with the listing's message and the
// image file stays byte for byte as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/base/bytes.h"
#include "common/host/host_api.h"
#include "disk_write.h"
#include "image_builder.h"
#include "scoped_current_dir.h"
#include "temp_dir.h"

using namespace ox;
using oxtest::FileSpec;
using oxtest::ImageBuilder;
using oxtest::Outcome;
using Names = std::vector<std::string>;

namespace {

constexpr int kSimple = 1, kTree = 2;

class DiskWriteCheck : public testing::Test {
 protected:
  void Write(ImageBuilder& b) { oxtest::WriteWholeFile(image_, b.Build()); }
  std::vector<uint8_t> Image() const { return oxtest::ReadWholeFile(image_); }
  void Source(const std::string& name) { oxtest::MakeFile(src_ + "/" + name, oxtest::Pattern(1500, 1)); }
  Outcome Pack(int view, const Names& names, int flags = 0, const char* subPath = nullptr) {
    disk::DiskModule module = oxtest::ModuleIn(dir_, view);
    if (longPrefixes_)
      for (auto& prefix : module.settings.Naming.FieldPrefix) strcpy(prefix, "abcdefghijklmnopqr_");
    return oxtest::Pack(module, image_, src_, names, flags, subPath);
  }

  oxtest::TempDir dir_;
  oxtest::ScopedCurrentDir cwd_;
  std::string image_ = dir_ / "disk.mbd";
  std::string src_ = dir_ / "src";
  bool longPrefixes_ = false;
};

ImageBuilder WithRoot() {
  ImageBuilder b;
  b.AddDirectory(0, 0, "ROOT");
  FileSpec kept;
  kept.name = "kept";
  kept.data = oxtest::Pattern(2000, 3);
  b.AddFile(0, kept);
  return b;
}

}  // namespace

TEST_F(DiskWriteCheck, AnAddWhoseResultWouldNotListFailsWithTheListingsMessage) {
  // An e with an acute accent is the byte 0xE9 in an image, from the ANSI code page 1252 on
  // Windows and as the byte itself on Linux, and listed as three characters: twenty of
  // them make sixty, and five such folders overflow a path.
#ifdef _WIN32
  const std::string e = "\xC3\xA9";
#else
  const std::string e = "\xE9";
#endif
  std::string accented, ten;
  for (int i = 0; i < 20; ++i) accented += e;
  for (int i = 0; i < 10; ++i) ten += e;
  std::string nested;
  for (int i = 0; i < 5; ++i) nested += accented + "/";
  Source(nested + "f.bin");
  Source("twice.bin");
  Source(ten + ".bin");
  ImageBuilder b = WithRoot();
  Write(b);
  std::string nestedHost = nested;
  for (char& c : nestedHost)
    if (c == '/') c = '\\';
  EXPECT_EQ(Pack(kTree, {nestedHost + "f.bin"}, host::kPackSavePaths), (Outcome{1, "Path too long\n"}));
  EXPECT_EQ(Image(), b.Build());

  // Long field prefixes leave a name room for no duplicate number, nor for escaped bytes.
  longPrefixes_ = true;
  ASSERT_EQ(Pack(kTree, {"twice.bin"}), (Outcome{0, ""}));
  const std::vector<uint8_t> once = Image();
  EXPECT_EQ(Pack(kTree, {"twice.bin"}), (Outcome{1, "ERROR 022\n"}));
  EXPECT_EQ(Image(), once);
  EXPECT_EQ(Pack(kSimple, {ten + ".bin"}), (Outcome{1, "ERROR 021\n"}));
  EXPECT_EQ(Image(), once);
}

// Two files share one chain: deleting one would take the data of the other with it.
TEST_F(DiskWriteCheck, ADeleteThatWouldChangeAKeptEntryFails) {
  ImageBuilder b = WithRoot();
  FileSpec first;
  first.name = "first";
  first.data = oxtest::Pattern(1500, 4);
  uint32_t firstEntry = b.AddFile(0, first);
  FileSpec second;
  second.name = "second";
  second.data = oxtest::Pattern(1500, 4);
  uint32_t secondEntry = b.AddFile(0, second);
  std::vector<uint8_t>& bytes = b.bytes();
  memcpy(&bytes[secondEntry + 30], &bytes[firstEntry + 30], 2);  // the first sector of the chain
  Write(b);
  const std::vector<uint8_t> before = Image();
  for (int view : {kTree, kSimple}) {
    SCOPED_TRACE(view);
    Names names = oxtest::ListNames(image_, view);
    std::string firstName = view == kTree ? "" : " 000 ROOT\\";
    for (const std::string& n : names)
      if (n.find("first.") != std::string::npos) firstName = n;
    EXPECT_EQ(oxtest::Delete(oxtest::ModuleIn(dir_, view), image_, {firstName}),
              (Outcome{1, "The changed image would not list as intended\n"}));
    EXPECT_EQ(Image(), before);
  }
}

// A directory whose 26-byte name is all spaces is listed with an empty name (in A: "A\"),
// and that path names it as a target, as it does with a component after it.
TEST_F(DiskWriteCheck, AFolderWithAnEmptyNameIsATarget) {
  ImageBuilder b = WithRoot();
  b.AddDirectory(1, 0, "A");
  b.AddDirectory(2, 1, "");
  b.AddDirectory(3, 2, "B");
  Write(b);
  Source("f.bin");
  ASSERT_EQ(oxtest::ListNames(image_, kTree),
            (Names{"A\\", "A\\\\", "A\\\\B\\", "kept.3  0000 0000 0000 0000 FF 00"}));
  EXPECT_EQ(Pack(kTree, {"f.bin"}, 0, "A\\\\B"), (Outcome{0, ""}));
  EXPECT_EQ(Pack(kTree, {"f.bin"}, 0, "A\\"), (Outcome{0, ""}));
  const std::string fields = ".bin.3  05DC 0000 0000 0000 FF 00";
  EXPECT_EQ(oxtest::ListNames(image_, kTree), (Names{"A\\", "A\\\\", "A\\\\B\\", "A\\\\B\\f" + fields, "A\\\\f" + fields,
                                                  "kept.3  0000 0000 0000 0000 FF 00"}));
}
