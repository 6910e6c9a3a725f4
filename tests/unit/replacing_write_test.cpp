// The write that puts a new image in place whole: the shapes of the writes of both
// plugins (a whole disk image, a tape copied and appended to, a tape keeping runs of
// its bytes), with a new file beside the image and, where the folder refuses one, over
// the image itself; what survives of the file (mode, links) and what is left beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/writing/replacing_write.h"
#include "image_builder.h"
#include "new_files.h"
#include "scoped_current_dir.h"
#include "scoped_read_only_folders.h"
#include "tape_builder.h"  // Pattern
#include "temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#else
#include <windows.h>
#endif

using ox::ReplacingWrite;
using Bytes = std::vector<uint8_t>;
using Names = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// More than three of the chunks a copy moves at a time, and not a whole number of them.
constexpr uint64_t kOldSize = 3 * (1u << 20) + 5;

enum class Mode { kNewFile, kInPlace };
const char* Named(Mode m) { return m == Mode::kNewFile ? "new file" : "in place"; }

Bytes Slice(const Bytes& b, uint64_t from, uint64_t count) {
  return Bytes(b.begin() + static_cast<ptrdiff_t>(from), b.begin() + static_cast<ptrdiff_t>(from + count));
}
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A write of a given shape: what it gives the new image, and what the image holds after.
struct Shape {
  const char* name;
  void (*write)(ReplacingWrite& w, const Bytes& old);
  Bytes (*expected)(const Bytes& old);
};

const Bytes kTail = oxtest::Pattern(70000, 9);

const Shape kShapes[] = {
    {"a whole new image", [](ReplacingWrite& w, const Bytes&) { ASSERT_TRUE(w.Write(kTail.data(), 70000).ok()); },
     [](const Bytes&) { return kTail; }},
    // A tape append: the old tape, then the blocks; what was written is read back before
    // more is written, as the check of an append does.
    {"the old image and more",
     [](ReplacingWrite& w, const Bytes& old) {
       ASSERT_TRUE(w.CopyFromImage(0, old.size()).ok());
       uint8_t last[10];
       uint32_t got = 0;
       ASSERT_TRUE(plat::ReadFileAt(w.output(), old.size() - 10, last, 10, &got));
       ASSERT_EQ(Bytes(last, last + got), Slice(old, old.size() - 10, 10));
       ASSERT_TRUE(w.Write(kTail.data(), 1000).ok());
       ASSERT_TRUE(w.Write(kTail.data() + 1000, 3).ok());
     },
     [](const Bytes& old) { return Join({old, Slice(kTail, 0, 1003)}); }},
    // A tape deletion: runs of kept bytes, each moving towards the start.
    {"runs of the old image",
     [](ReplacingWrite& w, const Bytes& old) {
       ASSERT_TRUE(w.CopyFromImage(0, 100).ok());
       ASSERT_TRUE(w.CopyFromImage((1u << 20) + 3, (1u << 20) + 4).ok());
       ASSERT_TRUE(w.CopyFromImage(old.size() - 10, 10).ok());
     },
     [](const Bytes& old) {
       return Join({Slice(old, 0, 100), Slice(old, (1u << 20) + 3, (1u << 20) + 4), Slice(old, old.size() - 10, 10)});
     }},
    {"nothing", [](ReplacingWrite&, const Bytes&) {}, [](const Bytes&) { return Bytes(); }},
};

class ReplacingWriteTest : public testing::Test {
 protected:
  void SetUp() override { oxtest::WriteWholeFile(image_, old_); }

  oxtest::TempDir dir_;
  std::string image_ = dir_ / "disk.mbd";
  Bytes old_ = oxtest::Pattern(kOldSize, 3);
};

}  // namespace

TEST_F(ReplacingWriteTest, EveryShapeOfWriteGivesTheNewImageAndNothingBeside) {
  for (Mode mode : {Mode::kNewFile, Mode::kInPlace}) {
    for (const Shape& shape : kShapes) {
      SCOPED_TRACE(std::string(Named(mode)) + ": " + shape.name);
      oxtest::WriteWholeFile(image_, old_);
      std::optional<oxtest::ScopedReadOnlyFolders> readOnly;
      if (mode == Mode::kInPlace) readOnly.emplace();
      ReplacingWrite w;
      ASSERT_TRUE(w.Open(image_.c_str(), plat::Disposition::kOpenExisting).ok());
      EXPECT_TRUE(w.existed());
      EXPECT_EQ(w.imageSize(), kOldSize);
      ASSERT_TRUE(w.Begin().ok());
      EXPECT_EQ(w.inPlace(), mode == Mode::kInPlace);
      shape.write(w, old_);
      if (mode == Mode::kNewFile) {
        // Until it commits, the image is untouched and the new file is the only other.
        EXPECT_EQ(oxtest::FilesIn(dir_.path()), (Names{"disk.mbd", "disk.mbd.oxwen.tmp"}));
#ifndef _WIN32  // (there the write holds the image without sharing)
        EXPECT_EQ(oxtest::ReadWholeFile(image_), old_);
#endif
      }
      EXPECT_EQ(w.written(), shape.expected(old_).size());
      ASSERT_TRUE(w.Commit().ok());
      EXPECT_EQ(w.image(), plat::kNoHandle);
      EXPECT_EQ(oxtest::ReadWholeFile(image_), shape.expected(old_));
      EXPECT_EQ(oxtest::FilesIn(dir_.path()), Names{"disk.mbd"});
    }
  }
}

// A failure, or a cancel, before the commit: the image as it was and no new file. In
// place only what can be put back is: appended bytes, and overwritten ones whose old
// bytes were kept.
TEST_F(ReplacingWriteTest, AWriteNotCommittedLeavesTheImageAsItWas) {
  for (Mode mode : {Mode::kNewFile, Mode::kInPlace}) {
    for (const Shape& shape : kShapes) {
      if (mode == Mode::kInPlace && std::string(shape.name) == "runs of the old image") continue;
      SCOPED_TRACE(std::string(Named(mode)) + ": " + shape.name);
      oxtest::WriteWholeFile(image_, old_);
      std::optional<oxtest::ScopedReadOnlyFolders> readOnly;
      if (mode == Mode::kInPlace) readOnly.emplace();
      {
        ReplacingWrite w;
        ASSERT_TRUE(w.Open(image_.c_str(), plat::Disposition::kOpenExisting).ok());
        w.KeepForUndo(old_.data(), old_.size());
        shape.write(w, old_);
      }
      EXPECT_EQ(oxtest::ReadWholeFile(image_), old_);
      EXPECT_EQ(oxtest::FilesIn(dir_.path()), Names{"disk.mbd"});
    }
  }
}

TEST_F(ReplacingWriteTest, ANewImageFileThatIsNotCommittedStaysEmpty) {
  fs::remove(image_);
  ReplacingWrite w;
  ASSERT_TRUE(w.Open(image_.c_str(), plat::Disposition::kOpenAlways).ok());
  EXPECT_FALSE(w.existed());
  EXPECT_EQ(w.imageSize(), 0u);
  ASSERT_TRUE(w.Write(kTail.data(), 100).ok());
  w.Close();
  EXPECT_EQ(fs::file_size(image_), 0u);
  EXPECT_EQ(oxtest::FilesIn(dir_.path()), Names{"disk.mbd"});
  // Opened again, it was there before.
  ASSERT_TRUE(w.Open(image_.c_str(), plat::Disposition::kOpenAlways).ok());
  EXPECT_TRUE(w.existed());
}

TEST_F(ReplacingWriteTest, WhatEarlierWritesLeftOfThisImageGoesAndLookalikesStay) {
  const Names leftovers = {"disk.mbd.oxwen.tmp", "disk.mbd.oxwen-7.tmp", "DISK.MBD.oxwen-16.tmp"};
  const Names others = {"disk.mbd.oxwen-123.tmp", "disk.mbd.oxwen-.tmp", "disk.mbd.oxwen.tmp.bak",
                        "disk.mbdx.oxwen.tmp", "other.mbd.oxwen.tmp", "xdisk.mbd.oxwen.tmp"};
  for (const std::string& n : leftovers) oxtest::WriteWholeFile(dir_ / n, {1});
  for (const std::string& n : others) oxtest::WriteWholeFile(dir_ / n, {2});
  fs::create_directory(dir_ / "disk.mbd.oxwen-3.tmp");
  ReplacingWrite w;
  ASSERT_TRUE(w.Open(image_.c_str(), plat::Disposition::kOpenExisting).ok());
  Names expected = others;
  expected.push_back("disk.mbd");
  expected.push_back("disk.mbd.oxwen-3.tmp");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(oxtest::FilesIn(dir_.path()), expected);
  // A name held by a file that stays is passed over.
  oxtest::WriteWholeFile(dir_ / "disk.mbd.oxwen.tmp", {1});
  plat::Handle held;
  ASSERT_TRUE(plat::OpenFile((dir_ / "disk.mbd.oxwen.tmp").c_str(), plat::kAccessRead, plat::kShareNone,
                             plat::Disposition::kOpenExisting, 0, &held));
  ASSERT_TRUE(w.Write(kTail.data(), 10).ok());
  EXPECT_EQ(oxtest::NewFilesBeside(image_), (Names{"disk.mbd.oxwen-2.tmp", "disk.mbd.oxwen.tmp"}));
  ASSERT_TRUE(w.Commit().ok());
  plat::CloseFile(held);
  EXPECT_EQ(oxtest::ReadWholeFile(image_), Slice(kTail, 0, 10));
}

// The plugins enter the source folder before they write: the image stays the one opened.
TEST_F(ReplacingWriteTest, ARelativePathStaysTheImageOpenedWhenTheCurrentFolderChanges) {
  oxtest::ScopedCurrentDir cwd;
  fs::create_directory(dir_ / "elsewhere");
  fs::current_path(dir_.path());
  ReplacingWrite w;
  ASSERT_TRUE(w.Open("disk.mbd", plat::Disposition::kOpenExisting).ok());
  fs::current_path(dir_ / "elsewhere");
  ASSERT_TRUE(w.Write(kTail.data(), 10).ok());
  ASSERT_TRUE(w.Commit().ok());
  EXPECT_EQ(oxtest::ReadWholeFile(image_), Slice(kTail, 0, 10));
  EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
}

// Where the new file's name would be longer than the system takes, the image is written over.
TEST_F(ReplacingWriteTest, AnImageWhoseNewFileNameWouldBeTooLongIsWrittenInPlace) {
  std::string folder = dir_.path();
  while (folder.size() + 1 + 100 + 1 + 12 < plat::kMaxPathLength) folder += oxtest::kSep + std::string(100, 'd');
  const size_t room = plat::kMaxPathLength - folder.size() - 1;  // the longest name that still fits
  std::string image = folder + oxtest::kSep + std::string(room - 4, 'i') + ".mbd";
  ASSERT_EQ(image.size(), plat::kMaxPathLength);
  fs::create_directories(folder);
  oxtest::WriteWholeFile(image, {1, 2, 3});
  ReplacingWrite w;
  ASSERT_TRUE(w.Open(image.c_str(), plat::Disposition::kOpenExisting).ok());
  ASSERT_TRUE(w.Write(kTail.data(), 5).ok());
  EXPECT_TRUE(w.inPlace());
  ASSERT_TRUE(w.Commit().ok());
  EXPECT_EQ(oxtest::ReadWholeFile(image), Slice(kTail, 0, 5));
}

// Through a link in another folder the file it leads to is replaced, with its new file
// beside it; the link stays as it was, relative target and all.
TEST_F(ReplacingWriteTest, ThroughASymbolicLinkTheFileIsReplacedAndTheLinkStays) {
  fs::create_directory(dir_ / "links");
  const std::string link = dir_ / "links/disk.mbd";
  const fs::path target = fs::path("..") / "disk.mbd";
  std::error_code made;
  fs::create_symlink(target, link, made);
  if (made) GTEST_SKIP() << "no symbolic links here: " << made.message();
  for (Mode mode : {Mode::kNewFile, Mode::kInPlace}) {
    SCOPED_TRACE(Named(mode));
    oxtest::WriteWholeFile(image_, old_);
    std::optional<oxtest::ScopedReadOnlyFolders> readOnly;
    if (mode == Mode::kInPlace) readOnly.emplace();
    ReplacingWrite w;
    ASSERT_TRUE(w.Open(link.c_str(), plat::Disposition::kOpenExisting).ok());
    ASSERT_TRUE(w.CopyFromImage(0, 10).ok());
    if (mode == Mode::kNewFile) {
      EXPECT_EQ(oxtest::NewFilesBeside(image_), Names{"disk.mbd.oxwen.tmp"});
    }
    ASSERT_TRUE(w.Commit().ok());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), target);
    EXPECT_EQ(oxtest::ReadWholeFile(image_), Slice(old_, 0, 10));
    EXPECT_EQ(oxtest::FilesIn(dir_ / "links"), Names{"disk.mbd"});
    EXPECT_EQ(oxtest::FilesIn(dir_.path()), (Names{"disk.mbd", "links"}));
  }
}

// A new image is a new file: another name of the old file keeps the old bytes.
TEST_F(ReplacingWriteTest, AHardLinkKeepsTheOldImage) {
  const std::string other = dir_ / "other.mbd";
  std::error_code made;
  fs::create_hard_link(image_, other, made);
  if (made) GTEST_SKIP() << "no hard links here: " << made.message();
  ReplacingWrite w;
  ASSERT_TRUE(w.Open(image_.c_str(), plat::Disposition::kOpenExisting).ok());
  ASSERT_TRUE(w.Write(kTail.data(), 10).ok());
  ASSERT_TRUE(w.Commit().ok());
  EXPECT_EQ(oxtest::ReadWholeFile(image_), Slice(kTail, 0, 10));
  EXPECT_EQ(oxtest::ReadWholeFile(other), old_);
}

#ifndef _WIN32

TEST_F(ReplacingWriteTest, TheImageKeepsItsModeBitsAndTheNewFileHasThemFromTheStart) {
  for (mode_t mode : {0600, 0640, 0604, 0751, 02660}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(chmod(image_.c_str(), mode), 0);
    ReplacingWrite w;
    ASSERT_TRUE(w.Open(image_.c_str(), plat::Disposition::kOpenExisting).ok());
    ASSERT_TRUE(w.Write(kTail.data(), 10).ok());
    struct stat st;
    ASSERT_EQ(stat((image_ + ".oxwen.tmp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    ASSERT_TRUE(w.Commit().ok());
    ASSERT_EQ(stat(image_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
  }
}

// The seam stands for a read-only folder in the tests above; here a real one, where the
// system refuses the new file (not as root, whom no folder mode stops).
TEST_F(ReplacingWriteTest, AReadOnlyFolderGetsTheWriteInPlace) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  ASSERT_EQ(chmod(dir_.path().c_str(), 0555), 0);
  ReplacingWrite w;
  ASSERT_TRUE(w.Open(image_.c_str(), plat::Disposition::kOpenExisting).ok());
  ASSERT_TRUE(w.Write(kTail.data(), 10).ok());
  EXPECT_TRUE(w.inPlace());
  ASSERT_TRUE(w.Commit().ok());
  chmod(dir_.path().c_str(), 0755);
  EXPECT_EQ(oxtest::ReadWholeFile(image_), Slice(kTail, 0, 10));
  EXPECT_EQ(oxtest::FilesIn(dir_.path()), Names{"disk.mbd"});
}

#else

TEST_F(ReplacingWriteTest, TheImageKeepsItsAttributes) {
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
  ASSERT_TRUE(SetFileAttributesA(image_.c_str(), kept));
  ReplacingWrite w;
  ASSERT_TRUE(w.Open(image_.c_str(), plat::Disposition::kOpenExisting).ok());
  ASSERT_TRUE(w.Write(kTail.data(), 10).ok());
  ASSERT_TRUE(w.Commit().ok());
  EXPECT_EQ(GetFileAttributesA(image_.c_str()) & (kept | FILE_ATTRIBUTE_SYSTEM), kept);
  EXPECT_EQ(oxtest::ReadWholeFile(image_), Slice(kTail, 0, 10));
}

#endif
