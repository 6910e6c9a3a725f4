// A failed add or delete leaves the image file byte for byte as it was: every allocation
// and every file operation of a representative call is made to fail in turn. A call cut
// short by a crash at any of its file operations leaves the old image or the new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>

#include "common/base/alloc.h"
#include "common/host/host_api.h"
#include "disk_write.h"
#include "image_builder.h"
#include "new_files.h"
#include "platform/file.h"
#include "scoped_current_dir.h"
#include "scoped_faults.h"
#include "scoped_read_only_folders.h"
#include "temp_dir.h"

using oxtest::FileSpec;
using oxtest::ImageBuilder;
using oxtest::Outcome;
using Names = std::vector<std::string>;

namespace fs = std::filesystem;

namespace {

constexpr int kTree = 2;

// Directory 0 with a full first sector (the next entry extends it), a subdirectory
// with a file, and a file with data. A large file first puts the subdirectory in the
// image's second half, so that a deletion changes bytes in both halves.
std::vector<uint8_t> Image() {
  ImageBuilder b(256);  // small, so that the hundreds of runs stay quick
  b.AddDirectory(0, 0, "ROOT");
  b.AddDirectory(3, 0, "BIG");
  FileSpec big;
  big.name = "big";
  big.data = oxtest::Pattern(140000, 6);
  b.AddFile(3, big);
  b.AddDirectory(1, 0, "SUB");
  b.AddDirectory(2, 1, "DEEP");
  for (int i = 0; i < 30; ++i) {
    FileSpec f;
    f.name = oxtest::Numbered("f", i);
    b.AddFile(0, f);
  }
  FileSpec gone;
  gone.name = "gone";
  gone.data = oxtest::Pattern(3000, 4);
  b.AddFile(0, gone);
  FileSpec s1;
  s1.name = "s1";
  s1.data = oxtest::Pattern(1500, 5);
  b.AddFile(1, s1);
  return b.Build();
}

const Names kAdded = {"GAMES\\", "GAMES\\a.bin", "GAMES\\SUB\\", "GAMES\\SUB\\b.bin", "c.bin", "empty.bin"};
const Names kDeleted = {"gone.3  0000 0000 0000 0000 FF 00", "SUB\\*.*"};

// Spectrum files of type 3 named as the naming scheme lists them.
std::string Coded(const std::string& name) { return name + ".3  0000 0000 0000 0000 FF 00"; }

// Adding to an image, deleting from it, and making a new one (as the tool does, through
// the new-image branch) without and with a boot configuration.
enum class Call { kAdd, kDelete, kNew, kNewBootable };
const char* Named(Call c) {
  switch (c) {
    case Call::kAdd: return "add";
    case Call::kDelete: return "delete";
    case Call::kNew: return "new";
    case Call::kNewBootable: return "new bootable";
  }
  return "";
}
bool MakesNew(Call c) { return c == Call::kNew || c == Call::kNewBootable; }
// The new-image dialog answers by itself only where there are no windows.
#ifdef _WIN32
const Call kCalls[] = {Call::kAdd, Call::kDelete};
#else
const Call kCalls[] = {Call::kAdd, Call::kDelete, Call::kNew, Call::kNewBootable};
#endif

// What a crash left of the image.
enum class Left { kOld, kNew, kTorn };
struct Cuts {
  int old = 0, fresh = 0, torn = 0, leftovers = 0;
};

class DiskWriteFaults : public testing::Test {
 protected:
  void SetUp() override {
    oxtest::MakeFile(dir_ / "boots/CFG/bootsector", std::vector<uint8_t>(1024, 0x5A));
    oxtest::MakeFile(dir_ / ("boots/CFG/" + Coded("masterboot")), oxtest::Pattern(300, 1));
    oxtest::MakeFile(dir_ / ("boots/CFG/" + Coded("BSdos308")), oxtest::Pattern(1300, 2));
  }
  void Reset(Call call = Call::kAdd) {
    if (MakesNew(call)) fs::remove(image_);
    else oxtest::WriteWholeFile(image_, original_);
    fs::current_path(dir_.path());  // the plugin entered the sources, which Windows cannot remove then
    fs::remove_all(src_);
    oxtest::MakeFile(src_ + "/GAMES/a.bin", oxtest::Pattern(1500, 1));
    oxtest::MakeFile(src_ + "/GAMES/SUB/b.bin", {7});
    oxtest::MakeFile(src_ + "/c.bin", oxtest::Pattern(3000, 2));
    oxtest::MakeFile(src_ + "/empty.bin", {});
    // One date for the source files of every call: the files added from them do not depend
    // on when each call's sources were made (new directories take the clock's date).
    static const fs::file_time_type kSourceTime = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const auto& entry : fs::recursive_directory_iterator(src_))
      if (entry.is_regular_file()) fs::last_write_time(entry.path(), kSourceTime);
  }
  Outcome Run(Call call) {
    switch (call) {
      case Call::kAdd:
        return oxtest::Pack(module_, image_, src_, kAdded, ox::host::kPackSavePaths | ox::host::kPackMoveFiles);
      case Call::kDelete: return oxtest::Delete(module_, image_, kDeleted);
      default:
        strcpy(module_.settings.BootConfig, call == Call::kNewBootable ? "CFG" : "Not bootable");
        return oxtest::Pack(module_, image_, src_, kAdded, ox::host::kPackSavePaths);
    }
  }
  // The image a call that is not cut short makes, and when.
  std::vector<uint8_t> Made(Call call) {
    Reset(call);
    EXPECT_EQ(Run(call), (Outcome{0, ""}));
    madeAt_ = std::chrono::steady_clock::now();
    return oxtest::ReadWholeFile(image_);
  }
  // New images differ in their random disk identifier, and an image written later may
  // carry a later date (of its sources, or of the clock). The reference is at most a
  // second older than the cut call, and one made after the call is tried when it does not
  // match: dates have two seconds' resolution, so one of them has the call's dates.
  Left Judge(Call call, bool present, const std::vector<uint8_t>& image, std::vector<uint8_t>* reference) {
    if (MakesNew(call) ? image.empty() : present && image == original_) return Left::kOld;
    auto same = [&](const std::vector<uint8_t>& made) {
      if (image.size() != made.size() || image.size() < 96) return false;
      const size_t from = MakesNew(call) ? 64 : 96;  // bytes 64 to 95: the disk identifier
      return std::equal(image.begin(), image.begin() + static_cast<ptrdiff_t>(from), made.begin()) &&
             std::equal(image.begin() + 96, image.end(), made.begin() + 96);
    };
    if (same(*reference)) return Left::kNew;
    *reference = Made(call);
    return same(*reference) ? Left::kNew : Left::kTorn;
  }
  // Cuts the call at each of its file operations in turn, with none, some or all but one
  // of the bytes of a write cut there stored, and says what each cut left.
  Cuts CutAtEveryStep(Call call) {
    std::vector<uint8_t> reference = Made(call);
    Cuts cuts;
    for (uint64_t n = 1;; ++n) {
      for (plat::CrashWrite write : {plat::CrashWrite::kNone, plat::CrashWrite::kSome, plat::CrashWrite::kAllButOne}) {
        SCOPED_TRACE(testing::Message() << "cut at " << n << ", write " << static_cast<int>(write));
        if (std::chrono::steady_clock::now() - madeAt_ > std::chrono::seconds(1)) reference = Made(call);
        Reset(call);
        const uint64_t before = plat::FileOperationCount();
        {
          oxtest::ScopedFileCrash crash(n, write);
          (void)Run(call);
        }
        const bool present = fs::exists(image_);
        const std::vector<uint8_t> image = oxtest::ReadWholeFile(image_);
        if (plat::FileOperationCount() - before < n) {  // the call ended before step n
          EXPECT_EQ(Judge(call, present, image, &reference), Left::kNew);
          return cuts;
        }
        // What the cut call left beside the image, the next write of the image removes.
        if (!oxtest::NewFilesBeside(image_).empty()) {
          ++cuts.leftovers;
          (void)Run(call);
          EXPECT_EQ(oxtest::NewFilesBeside(image_), Names{});
        }
        switch (Judge(call, present, image, &reference)) {
          case Left::kOld: ++cuts.old; break;
          case Left::kNew: ++cuts.fresh; break;
          case Left::kTorn: ++cuts.torn; break;
        }
      }
    }
  }
  bool SourcesKept() const {
    return fs::exists(src_ + "/GAMES/a.bin") && fs::exists(src_ + "/GAMES/SUB/b.bin") && fs::exists(src_ + "/c.bin") &&
           fs::exists(src_ + "/empty.bin");
  }
  // What a call that succeeds gives: the listing, and the sources of a move gone.
  Names Reference(Call call) {
    Reset();
    EXPECT_EQ(Run(call), (Outcome{0, ""}));
    if (call == Call::kAdd) {
      EXPECT_FALSE(fs::exists(src_ + "/GAMES"));
    }
    return oxtest::ListNames(image_, kTree);
  }

  oxtest::TempDir dir_;
  oxtest::ScopedCurrentDir cwd_;
  std::string image_ = dir_ / "disk.mbd";
  std::string src_ = dir_ / "src";
  std::vector<uint8_t> original_ = Image();
  std::chrono::steady_clock::time_point madeAt_;
  ox::disk::DiskModule module_ = oxtest::ModuleIn(dir_, kTree);
};

}  // namespace

TEST_F(DiskWriteFaults, EveryAllocationFailureLeavesTheImageAsItWas) {
  for (Call call : {Call::kAdd, Call::kDelete}) {
    SCOPED_TRACE(call == Call::kAdd ? "add" : "delete");
    const Names reference = Reference(call);
    for (uint64_t n = 1;; ++n) {
      SCOPED_TRACE(n);
      Reset();
      uint64_t before = ox::AllocationCount();
      oxtest::ScopedAllocationFailure failing(n);
      Outcome outcome = Run(call);
      failing.Disarm();
      if (ox::AllocationCount() - before < n) {  // the call made fewer allocations
        EXPECT_EQ(outcome, (Outcome{0, ""}));
        EXPECT_EQ(oxtest::ListNames(image_, kTree), reference);
        EXPECT_GT(n, 10u);
        break;
      }
      EXPECT_EQ(outcome, (Outcome{11, ""}));
      ASSERT_EQ(oxtest::ReadWholeFile(image_), original_);
      EXPECT_TRUE(SourcesKept());
    }
  }
}

// Each file operation fails in turn, plainly and then short (a read or write moving one
// byte less than asked, the final write of the image included): a short transfer is
// reported as the failure is, and the image is either as it was or wholly written.
TEST_F(DiskWriteFaults, EveryFileOperationFailureLeavesTheImageAsItWasOrIsReported) {
  const Outcome kNoSourceFolder{1, "Invalid target path\n"}, kSourceStays{1, "Could not delete source files/directories\n"};
  for (Call call : {Call::kAdd, Call::kDelete}) {
    SCOPED_TRACE(call == Call::kAdd ? "add" : "delete");
    const Names reference = Reference(call);
    std::set<int> codes;
    bool sourceStayed = false;
    for (uint64_t n = 1;; ++n) {
      SCOPED_TRACE(n);
      Outcome outcomes[2];
      bool pastTheEnd = false;
      for (plat::FileFault fault : {plat::FileFault::kFail, plat::FileFault::kShort}) {
        SCOPED_TRACE(fault == plat::FileFault::kShort ? "short" : "fail");
        Reset();
        uint64_t before = plat::FileOperationCount();
        oxtest::ScopedFileFault failing(n, fault);
        Outcome outcome = Run(call);
        failing.Disarm();
        outcomes[fault == plat::FileFault::kShort] = outcome;
        if (plat::FileOperationCount() - before < n) {
          EXPECT_EQ(outcome, (Outcome{0, ""}));
          pastTheEnd = true;
          continue;
        }
        if (oxtest::ReadWholeFile(image_) == original_) {
          // Opening, sizing, mapping or reading a file, entering the source folder, positioning or writing.
          EXPECT_TRUE(outcome == kNoSourceFolder || (outcome.shown.empty() && outcome.code >= 15 && outcome.code <= 19))
              << outcome.code << " " << outcome.shown;
          EXPECT_TRUE(SourcesKept());
          codes.insert(outcome.code);
        } else {
          // Only what comes after the new image took the old one's place may fail now:
          // flushing the folder (reported, so that a move keeps its sources), closing (not
          // reported) or removing a source.
          EXPECT_EQ(oxtest::ListNames(image_, kTree), reference);
          EXPECT_TRUE(outcome == (Outcome{0, ""}) || outcome == (Outcome{19, ""}) ||
                      (call == Call::kAdd && outcome == kSourceStays))
              << outcome.code << " " << outcome.shown;
          if (outcome.code == 19) {
            EXPECT_TRUE(SourcesKept());
          }
          sourceStayed = sourceStayed || outcome == kSourceStays;
        }
      }
      if (pastTheEnd) break;
      EXPECT_EQ(outcomes[1], outcomes[0]);
    }
    std::set<int> expected = {15, 18, 19};
    if (call == Call::kAdd) expected.insert(1);
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(sourceStayed, call == Call::kAdd);
  }
}

TEST_F(DiskWriteFaults, ACutAtAnyStepLeavesTheOldImageOrTheNewOneWhole) {
  for (Call call : kCalls) {
    SCOPED_TRACE(Named(call));
    Cuts cuts = CutAtEveryStep(call);
    EXPECT_EQ(cuts.torn, 0);
    EXPECT_GT(cuts.old, 0);
    EXPECT_GT(cuts.fresh, 0);
    EXPECT_GT(cuts.leftovers, 0);
  }
}

// The same cuts of the same calls writing over the image, as they do where the folder
// refuses a new file: what the test above would see if the calls did not replace.
TEST_F(DiskWriteFaults, ACutWhileWritingOverTheImageTearsIt) {
  oxtest::ScopedReadOnlyFolders inPlace;
  for (Call call : kCalls) {
    SCOPED_TRACE(Named(call));
    Cuts cuts = CutAtEveryStep(call);
    EXPECT_GT(cuts.torn, 0);
    EXPECT_EQ(cuts.leftovers, 0);
  }
}
