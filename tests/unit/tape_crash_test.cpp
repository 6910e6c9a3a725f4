// A tape write cut short at any of its file operations (the process gone, part of a write
// stored) leaves the old tape or the new one, whole, for every write of both formats; what
// it left beside the tape, the next write removes. Written over the tape instead, as where
// the folder takes no new file, the same cuts tear it.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/exports/export_layer.h"
#include "image_builder.h"
#include "new_files.h"
#include "platform/file.h"
#include "scoped_current_dir.h"
#include "scoped_faults.h"
#include "scoped_read_only_folders.h"
#include "tape/plugin/tape_module.h"
#include "tape/write/tape_deleting.h"
#include "tape/write/tape_packing.h"
#include "tape_builder.h"
#include "tape_support.h"
#include "temp_dir.h"
#include "tzx_builder.h"

using namespace oxtest;
namespace fs = std::filesystem;

namespace {

struct Write {
  const char* what;
  const char* name;
  std::vector<uint8_t> before;  // empty: the tape does not exist yet
  bool append;
};

struct Cuts {
  int old = 0, fresh = 0, torn = 0, leftovers = 0;
};

class TapeCrash : public testing::Test {
 protected:
  TapeCrash() : source_(dir_ / "src") {
    fs::create_directories(source_);
    WriteWholeFile(source_ + kSep + "code.3  0003 8000 0000 0000 FF 01", Pattern(3000, 4));
    WriteWholeFile(source_ + kSep + "headerless5", {4, 5});
  }

  void Reset(const Write& w, const std::string& path) {
    fs::remove(path);
    if (!w.before.empty()) WriteWholeFile(path, w.before);
  }
  int32_t Run(const Write& w, const std::string& path) {
    if (w.append) {
      const std::string list = JoinedNames({"code.3  0003 8000 0000 0000 FF 01", "headerless5"});
      return ox::ToHostResult(ox::tape::PackTapeFiles(path.c_str(), nullptr, source_.c_str(), list.data(), 0,
                                                      ox::tape::Module().naming));
    }
    const std::string list = JoinedNames({"a.3  0002 0000 0000 0000 FF 01"});
    return ox::ToHostResult(ox::tape::DeleteTapeFiles(path.c_str(), list.data(), ox::tape::Module().naming));
  }

  Cuts CutAtEveryStep(const Write& w) {
    const std::string path = dir_ / w.name;
    Reset(w, path);
    EXPECT_EQ(Run(w, path), 0);
    const std::vector<uint8_t> made = ReadWholeFile(path);
    EXPECT_NE(made, w.before);
    Cuts cuts;
    for (uint64_t n = 1;; ++n) {
      for (plat::CrashWrite kind : {plat::CrashWrite::kNone, plat::CrashWrite::kSome, plat::CrashWrite::kAllButOne}) {
        SCOPED_TRACE(testing::Message() << "cut at " << n << ", write " << static_cast<int>(kind));
        Reset(w, path);
        const uint64_t before = plat::FileOperationCount();
        {
          ScopedFileCrash crash(n, kind);
          (void)Run(w, path);
        }
        const std::vector<uint8_t> left = ReadWholeFile(path);
        if (plat::FileOperationCount() - before < n) {  // the write ended before step n
          EXPECT_EQ(left, made);
          return cuts;
        }
        if (left == w.before) ++cuts.old;
        else if (left == made) ++cuts.fresh;
        else ++cuts.torn;
        if (!NewFilesBeside(path).empty()) {
          ++cuts.leftovers;
          Reset(w, path);
          EXPECT_EQ(Run(w, path), 0);
          EXPECT_EQ(NewFilesBeside(path), std::vector<std::string>{});
        }
      }
    }
  }

  std::vector<Write> Writes() const {
    const TapeBuilder tap = TapeBuilder().File(3, "a", {1, 2}).Data(Pattern(5000, 2)).File(3, "b", {3});
    const std::vector<uint8_t> tzx =
        TzxBuilder().Text("t").StandardBlocks(tap.bytes()).Jump(-2).Turbo(Pattern(900, 3)).bytes();
    return {{"append to a plain tape", "t.tap", tap.bytes(), true},
            {"append to an archival tape", "t.tzx", tzx, true},
            {"a new archival tape", "new.tzx", {}, true},
            {"delete from a plain tape", "t.tap", tap.bytes(), false},
            {"delete from an archival tape", "t.tzx", tzx, false}};
  }

  TempDir dir_;
  ScopedCurrentDir cwd_;  // left before dir_ goes
  std::string source_;
};

}  // namespace

TEST_F(TapeCrash, ACutAtAnyStepLeavesTheOldTapeOrTheNewOneWhole) {
  for (const Write& w : Writes()) {
    SCOPED_TRACE(w.what);
    const Cuts cuts = CutAtEveryStep(w);
    EXPECT_EQ(cuts.torn, 0);
    EXPECT_GT(cuts.old, 0);
    EXPECT_GT(cuts.fresh, 0);
    EXPECT_GT(cuts.leftovers, 0);
  }
}

TEST_F(TapeCrash, ACutWhileWritingOverTheTapeTearsIt) {
  ScopedReadOnlyFolders inPlace;
  for (const Write& w : Writes()) {
    if (w.before.empty()) continue;  // a new tape has nothing to tear
    SCOPED_TRACE(w.what);
    const Cuts cuts = CutAtEveryStep(w);
    EXPECT_GT(cuts.torn, 0);
    EXPECT_EQ(cuts.leftovers, 0);
  }
}
