// Every TR-DOS write (adding, deleting, a new image; TRD and SCL) that fails, whatever
// allocation or file operation fails, leaves the image byte for byte as it was; one cut
// short by a crash at any step leaves the old image or the new one, never a torn one.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/base/alloc.h"
#include "common/host/host_api.h"
#include "disk_write.h"
#include "image_builder.h"
#include "new_files.h"
#include "platform/file.h"
#include "scoped_current_dir.h"
#include "scoped_faults.h"
#include "temp_dir.h"
#include "trdos_builder.h"
#include "trdos_write.h"

using oxtest::Outcome;
using Bytes = std::vector<uint8_t>;
using Names = std::vector<std::string>;

namespace fs = std::filesystem;

namespace {

// Passed to ModuleIn with the temporary folder when the fixture builds its module.
constexpr int kTree = 2;

// One write under test: `existing` makes Reset write the original image first, else remove it;
// `deletes` makes Run delete instead of pack.
struct Call {
  const char* what;
  const char* image;  // the file's name
  bool existing;      // else the call makes it
  bool deletes;
};
// Six calls, each write kind once for TRD and once for SCL.
const Call kCalls[] = {
    {"add to a disk", "disk.trd", true, false},   {"delete from a disk", "disk.trd", true, true},
    {"new disk", "new.trd", false, false},        {"add to an archive", "arc.scl", true, false},
    {"delete from an archive", "arc.scl", true, true}, {"new archive", "new.scl", false, false},
};

class TrdosWriteFaults : public testing::Test {
 protected:
  // Both originals hold the same two code files, "kept" and "gone". deleted_ is "kept" in the form
  // the host lists it, so each delete call removes that file.
  TrdosWriteFaults() {
    oxtest::TrdBuilder disk;
    oxtest::TrdosFile gone = oxtest::TrdosCode("gone", 0, 3000);
    disk.Add(oxtest::TrdosCode("kept", 5, 700));
    disk.Add(gone);
    disk_ = disk.Truncated();  // a short disk, so that adding grows it
    // Same two files as the disk, as an SCL archive.
    scl_ = oxtest::BuildScl({oxtest::TrdosCode("kept", 5, 700), gone});
    deleted_ = {oxtest::HeaderName(3, "kept", 700, 5, 32768)};
  }
  // Gives disk_ only for "disk.trd" and scl_ for any other name; it is read only for existing
  // images, so "new.trd" never reaches it.
  const Bytes& Original(const Call& c) const { return std::string(c.image) == "disk.trd" ? disk_ : scl_; }
  // Every run starts from the same state: the image as it was or absent, the temporary folder
  // current, and a fresh source folder with a raw file and a Hobeta file. Faulted runs may leave
  // anything behind, and a successful pack moves the sources away.
  void Reset(const Call& c) {
    image_ = dir_ / c.image;
    if (c.existing) oxtest::WriteWholeFile(image_, Original(c));
    else fs::remove(image_);
    fs::current_path(dir_.path());
    fs::remove_all(src_);
    oxtest::MakeFile(src_ + "/a.bin", oxtest::Pattern(1500, 1));
    oxtest::MakeFile(src_ + "/b.$C", oxtest::BuildHobeta(oxtest::TrdosCode("hob", 1, 300)));
  }
  // Packing uses kPackMoveFiles, so a success also removes both sources; SourcesKept checks they
  // survive a failure.
  Outcome Run(const Call& c) {
    if (c.deletes) return oxtest::Delete(module_, image_, deleted_);
    return oxtest::Pack(module_, image_, src_, {"a.bin", "b.$C"}, ox::host::kPackMoveFiles);
  }
  // What the image was before: none for a new one.
  bool Unchanged(const Call& c) const {
    // For a new image, absent or empty both count as unchanged.
    return c.existing ? oxtest::ReadWholeFile(image_) == Original(c) : !fs::exists(image_) || fs::file_size(image_) == 0;
  }
  bool SourcesKept() const { return fs::exists(src_ + "/a.bin") && fs::exists(src_ + "/b.$C"); }
  // The fault-free result that every faulted run which still completes must match byte for byte.
  Bytes Made(const Call& c) {
    Reset(c);
    EXPECT_EQ(Run(c), (Outcome{0, ""}));
    return oxtest::ReadWholeFile(image_);
  }

  // Members are built in declaration order, so dir_ must come before src_ and module_, which both
  // use it.
  oxtest::TempDir dir_;
  oxtest::ScopedCurrentDir cwd_;
  std::string image_, src_ = dir_ / "src";
  Bytes disk_, scl_;
  Names deleted_;
  ox::disk::DiskModule module_ = oxtest::ModuleIn(dir_, kTree);
};

}  // namespace

// Fails the n-th allocation for n = 1, 2, ... until a run makes fewer than n allocations. Then the
// fault never fired, so the run must succeed with the reference image. Example: a run that
// allocates 7 times is failed at 1 to 7 and ends at n = 8. Every earlier run must report 11 and
// leave image and sources as they were.
TEST_F(TrdosWriteFaults, EveryAllocationFailureLeavesTheImageAsItWas) {
  for (const Call& c : kCalls) {
    SCOPED_TRACE(c.what);
    const Bytes reference = Made(c);
    for (uint64_t n = 1;; ++n) {
      SCOPED_TRACE(n);
      Reset(c);
      const uint64_t before = ox::AllocationCount();
      oxtest::ScopedAllocationFailure failing(n);
      const Outcome outcome = Run(c);
      failing.Disarm();
      if (ox::AllocationCount() - before < n) {
        EXPECT_EQ(outcome, (Outcome{0, ""}));
        EXPECT_EQ(oxtest::ReadWholeFile(image_), reference);
        break;
      }
      EXPECT_EQ(outcome, (Outcome{11, ""}));
      ASSERT_TRUE(Unchanged(c));
      EXPECT_TRUE(SourcesKept());
    }
  }
}

// A failed or short file operation is reported, and the image is as it was or wholly
// written (only what follows putting it in place may fail then).
TEST_F(TrdosWriteFaults, EveryFileOperationFailureLeavesTheImageAsItWasOrWhole) {
  // Each n is tried with a failing and a short operation. The loop ends only after an n that no
  // run reaches.
  for (const Call& c : kCalls) {
    SCOPED_TRACE(c.what);
    const Bytes reference = Made(c);
    for (uint64_t n = 1;; ++n) {
      SCOPED_TRACE(n);
      bool pastTheEnd = false;
      for (plat::FileFault fault : {plat::FileFault::kFail, plat::FileFault::kShort}) {
        Reset(c);
        const uint64_t before = plat::FileOperationCount();
        oxtest::ScopedFileFault failing(n, fault);
        const Outcome outcome = Run(c);
        failing.Disarm();
        if (plat::FileOperationCount() - before < n) {
          EXPECT_EQ(outcome, (Outcome{0, ""}));
          pastTheEnd = true;
          continue;
        }
        // An untouched image must come with an error and kept sources. A changed one must equal
        // the reference, with success, 19, or only the source deletion reported.
        if (Unchanged(c)) {
          EXPECT_NE(outcome.code, 0);
          EXPECT_TRUE(SourcesKept());
        } else {
          EXPECT_EQ(oxtest::ReadWholeFile(image_), reference);
          EXPECT_TRUE(outcome.code == 0 || outcome.code == 19 ||
                      outcome == (Outcome{1, "Could not delete source files/directories\n"}))
              << outcome.code << " " << outcome.shown;
        }
        // Whatever happened, no new file may remain beside the image.
        EXPECT_EQ(oxtest::NewFilesBeside(image_), Names{});
      }
      if (pastTheEnd) break;
    }
  }
}

// Crashes at the n-th file operation, with none, some or all but one of that write's bytes
// written. The crash object's scope ends before the image is read.
TEST_F(TrdosWriteFaults, ACutAtAnyStepLeavesTheOldImageOrTheNewOne) {
  for (const Call& c : kCalls) {
    SCOPED_TRACE(c.what);
    const Bytes reference = Made(c);
    int old = 0, fresh = 0, leftovers = 0;
    for (uint64_t n = 1;; ++n) {
      bool ended = false;
      for (plat::CrashWrite write : {plat::CrashWrite::kNone, plat::CrashWrite::kSome, plat::CrashWrite::kAllButOne}) {
        SCOPED_TRACE(testing::Message() << "cut at " << n << ", write " << static_cast<int>(write));
        Reset(c);
        const uint64_t before = plat::FileOperationCount();
        {
          oxtest::ScopedFileCrash crash(n, write);
          (void)Run(c);
        }
        const bool unchanged = Unchanged(c);
        const Bytes image = oxtest::ReadWholeFile(image_);
        // The run ended before operation n, so nothing was cut, and the other write amounts would
        // change nothing.
        if (plat::FileOperationCount() - before < n) {
          EXPECT_EQ(image, reference);
          ended = true;
          break;
        }
        EXPECT_TRUE(unchanged || image == reference);
        ++(unchanged ? old : fresh);
        // A file left beside the image must be removed by the next write from a fresh start.
        if (!oxtest::NewFilesBeside(image_).empty()) {
          ++leftovers;
          Reset(c);
          (void)Run(c);  // the next write removes it
          EXPECT_EQ(oxtest::NewFilesBeside(image_), Names{});
        }
      }
      if (ended) break;
    }
    // Each call must show both outcomes and at least one leftover, so the cleanup path was
    // exercised.
    EXPECT_GT(old, 0);
    EXPECT_GT(fresh, 0);
    EXPECT_GT(leftovers, 0);
  }
}
