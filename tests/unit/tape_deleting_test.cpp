#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

#include "tape/plugin/tape_module.h"
#include "common/exports/export_layer.h"
#include "common/base/alloc.h"
#include "image_builder.h"
#include "platform/file.h"
#include "platform/time.h"
#include "scoped_faults.h"
#include "tape/write/tape_deleting.h"
#include "tape_builder.h"
#include "tape_support.h"
#include "temp_dir.h"
#include "tzx_builder.h"

using namespace oxtest;

namespace {

const std::string kA = "a.3  0002 0000 0000 0000 FF 01";
const std::string kB = "b.3  0003 0000 0000 0000 FF 01";
const std::string kC = "c.0  0000 0000 0000 0000 FF 01";
const char* const kLoneHeader = "Deleting would leave a header block without its own data";

// a (header and data), headerless1, c (header without data), b, a[2].
TapeBuilder Sample() {
  return TapeBuilder().File(3, "a", {1, 2}).Data({3}).Header(0, "c", 0).File(3, "b", {4, 5, 6}).File(3, "a", {7, 8});
}

uint64_t LastWriteTime(const std::string& path) {
  plat::Handle h;
  uint64_t t = 0;
  if (plat::OpenFile(path.c_str(), plat::kAccessRead, plat::kShareRead, plat::Disposition::kOpenExisting, 0, &h)) {
    plat::GetFileLastWriteTime(h, &t);
    plat::CloseFile(h);
  }
  return t;
}

void SetOldTime(const std::string& path) {
  plat::Handle h;
  ASSERT_TRUE(plat::OpenFile(path.c_str(), plat::kAccessWrite, plat::kShareNone, plat::Disposition::kOpenExisting, 0, &h));
  ASSERT_TRUE(plat::SetFileLastWriteTime(h, 126000000000000000ULL));  // 2000
  plat::CloseFile(h);
}

uint64_t Now() {
  plat::SystemTime st;
  plat::GetSystemTime(&st);
  uint64_t t = 0;
  plat::SystemTimeToFileTime(st, &t);
  return t;
}

}  // namespace

TEST(TapeDeleting, DropsExactlyTheNamedEntries) {
  struct Case {
    const char* what;
    std::vector<uint8_t> tape;
    std::string list;
    int32_t result;
    std::vector<uint8_t> after;  // with result 0; otherwise the tape stays as it was
    const char* message;         // shown to the user
  } cases[] = {
      {"empty list", Sample().bytes(), JoinedNames({}), 0, Sample().bytes(), nullptr},
      {"the only entry", TapeBuilder().File(3, "a", {1, 2}).bytes(), JoinedNames({kA}), 0, {}, nullptr},
      {"the first of three", TapeBuilder().File(3, "a", {1, 2}).File(3, "b", {4, 5, 6}).Data({9}).bytes(), JoinedNames({kA}), 0,
       TapeBuilder().File(3, "b", {4, 5, 6}).Data({9}).bytes(), nullptr},
      {"an entry without data: its header only", Sample().bytes(), JoinedNames({kC}), 0,
       TapeBuilder().File(3, "a", {1, 2}).Data({3}).File(3, "b", {4, 5, 6}).File(3, "a", {7, 8}).bytes(), nullptr},
      {"a headerless entry: its data block only", Sample().bytes(), JoinedNames({"headerless1"}), 0,
       TapeBuilder().File(3, "a", {1, 2}).Header(0, "c", 0).File(3, "b", {4, 5, 6}).File(3, "a", {7, 8}).bytes(), nullptr},
      {"the second of two equal names", Sample().bytes(), JoinedNames({kA + "[2]"}), 0,
       TapeBuilder().File(3, "a", {1, 2}).Data({3}).Header(0, "c", 0).File(3, "b", {4, 5, 6}).bytes(), nullptr},
      {"several in tape order", Sample().bytes(), JoinedNames({kA, kC, kA + "[2]"}), 0,
       TapeBuilder().Data({3}).File(3, "b", {4, 5, 6}).bytes(), nullptr},
      {"everything", Sample().bytes(), JoinedNames({kA, "headerless1", kC, kB, kA + "[2]"}), 0, {}, nullptr},
      {"reverse order", Sample().bytes(), JoinedNames({kB, kA}), 0,
       TapeBuilder().Data({3}).Header(0, "c", 0).File(3, "a", {7, 8}).bytes(), nullptr},
      // The order a host sorting by name passes them in.
      {"names sorted, not in tape order",
       TapeBuilder().File(3, "zeta", {1}).File(3, "alpha", {2}).File(3, "mid", {3}).bytes(),
       JoinedNames({"alpha.3  0001 0000 0000 0000 FF 01", "zeta.3  0001 0000 0000 0000 FF 01"}), 0,
       TapeBuilder().File(3, "mid", {3}).bytes(), nullptr},
      {"a name given twice", Sample().bytes(), JoinedNames({kA, kA}), 0,
       TapeBuilder().Data({3}).Header(0, "c", 0).File(3, "b", {4, 5, 6}).File(3, "a", {7, 8}).bytes(), nullptr},
      {"a name not on the tape among others", Sample().bytes(), JoinedNames({kB, "zz", kA}), 1, {}, "Error 920"},
      {"other letter case", Sample().bytes(), JoinedNames({"A.3  0002 0000 0000 0000 FF 01"}), 1, {}, "Error 920"},
      {"a name not on the tape", Sample().bytes(), JoinedNames({"zz"}), 1, {}, "Error 920"},
      {"a kept entry with bad data", TapeBuilder().File(3, "a", {1, 2}).File(3, "b", {4, 5, 6}).BreakSum().bytes(),
       JoinedNames({kA}), 13, {}, nullptr},
      {"any name on an empty tape", {}, JoinedNames({kA}), 1, {}, "Error 920"},
      {"empty list on an empty tape", {}, JoinedNames({}), 0, {}, nullptr},
      // c is kept alone because b's header follows it: it must not end the tape nor take
      // a headerless block for its data.
      {"what follows a lone header, at the end", Sample().bytes(), JoinedNames({kB, kA + "[2]"}), 1, {}, kLoneHeader},
      {"what follows a lone header, before a headerless block",
       TapeBuilder().Header(0, "c", 0).File(3, "b", {4, 5, 6}).Data({9}).bytes(), JoinedNames({kB}), 1, {}, kLoneHeader},
      {"a lone header with what follows it", TapeBuilder().Header(0, "c", 0).File(3, "b", {4, 5, 6}).Data({9}).bytes(),
       JoinedNames({kC, kB}), 0, TapeBuilder().Data({9}).bytes(), nullptr},
  };
  TempDir dir;
  std::string path = dir / "t.tap";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWholeFile(path, c.tape);
    SetOldTime(path);
    uint64_t before = Now();
    ox::Status status = ox::tape::DeleteTapeFiles(path.c_str(), c.list.data(), ox::tape::Module().naming);
    int32_t result = ox::ToHostResult(status);
    EXPECT_EQ(result, c.result);
    if (c.message) {
      EXPECT_STREQ(status.message(), c.message);
      EXPECT_EQ(status.shown(), 1);
    } else {
      EXPECT_EQ(status.shown(), 0);
    }
    EXPECT_EQ(ReadWholeFile(path), c.result == 0 ? c.after : c.tape);
    // The time is set to now whether or not anything changed.
    EXPECT_GE(LastWriteTime(path) + 10000000ULL, before);
    if (c.result == 0) {
      EXPECT_EQ(ListTape(path).openResult, 0);
    }
  }
}

// The list is a set of listed names: every subset of a tape's entries, named in tape
// order, reversed, sorted as a host sorts them, shuffled, or with a name given twice,
// deletes alike (the same result, message and bytes), on a plain tape (duplicate names,
// headerless entries, a lone header) and on an archival one (jumps, a selection, a header
// without data at the end). A name the tape does not list refuses the whole delete.
TEST(TapeDeleting, TheOrderOfTheNamesDoesNotMatter) {
  const auto blocks = TapBlockData(TapeBuilder()
                                       .File(3, "a", {1, 2})
                                       .Header(0, "c", 0)  // alone: b's header follows
                                       .File(3, "b", {4, 5, 6})
                                       .Data({9})
                                       .File(3, "a", {7, 8})
                                       .Header(0, "d", 0)
                                       .bytes());
  const std::string kTargetGoes = "Deleting would remove a block that a jump, call or selection on the tape leads to";
  struct Tape {
    const char* file;
    std::vector<uint8_t> bytes;
    std::set<std::string> messages;  // of the subsets' tape-order deletes ("" for none)
  } tapes[] = {
      // a, headerless1, c, b, a[2], headerless2
      {"t.tap", Sample().Data({9}).bytes(), {"", kLoneHeader}},
      // a, c, b, headerless1, a[2], d. Blocks: 1 jumps over a to 5; 11 selects 10
      // (headerless1's data) and 14; 16 jumps back over b, headerless1 and a[2] to 5.
      {"t.tzx", TzxBuilder()
                    .Text("s")
                    .Jump(4)
                    .Standard(blocks[0]).Tone().Standard(blocks[1])
                    .Text("t")
                    .Standard(blocks[2])
                    .Standard(blocks[3]).Pause(0).Standard(blocks[4])
                    .Standard(blocks[5])
                    .Select({-1, 3})
                    .Standard(blocks[6]).Standard(blocks[7])
                    .Text("u")
                    .Standard(blocks[8])
                    .Jump(-11)
                    .bytes(),
       {"", kLoneHeader, kTargetGoes}},
  };
  struct Outcome {
    int32_t result;
    std::string message;
    std::vector<uint8_t> bytes;
  };
  TempDir dir;
  for (const auto& tape : tapes) {
    SCOPED_TRACE(tape.file);
    const std::string path = dir / tape.file;
    const auto remove = [&](const std::vector<std::string>& names) {
      WriteWholeFile(path, tape.bytes);
      ox::Status status = ox::tape::DeleteTapeFiles(path.c_str(), JoinedNames(names).data(), ox::tape::Module().naming);
      return Outcome{ox::ToHostResult(status), status.shown() ? status.message() : "", ReadWholeFile(path)};
    };
    WriteWholeFile(path, tape.bytes);
    const std::vector<std::string> listed = ListTape(path).names();
    ASSERT_EQ(listed.size(), 6u);
    ASSERT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), listed.size());
    const std::string unknown[] = {"zz", listed[0] + "[9]", "A.3  0002 0000 0000 0000 FF 01", listed[1] + " "};
    std::mt19937 random(26);  // the same orders every run
    std::set<std::string> messages;
    for (uint32_t subset = 0; subset < (1u << listed.size()); ++subset) {
      std::vector<std::string> names;  // in tape order
      for (size_t i = 0; i < listed.size(); ++i)
        if (subset & (1u << i)) names.push_back(listed[i]);
      SCOPED_TRACE(testing::PrintToString(names));
      const Outcome expected = remove(names);
      messages.insert(expected.message);
      if (expected.result == 0) {
        EXPECT_EQ(ListTape(path).entries.size(), listed.size() - names.size());
        EXPECT_EQ(TestTape(path), 0);
      } else {
        EXPECT_EQ(expected.bytes, tape.bytes);
      }
      std::vector<std::string> reversed(names.rbegin(), names.rend()), sorted = names, shuffled = names;
      std::sort(sorted.begin(), sorted.end());
      std::shuffle(shuffled.begin(), shuffled.end(), random);
      std::vector<std::string> repeated = shuffled;
      if (!names.empty())
        repeated.insert(repeated.begin() + random() % (repeated.size() + 1), names[random() % names.size()]);
      // Each other order once (a short list has fewer).
      std::set<std::vector<std::string>> orders{reversed, sorted, shuffled, repeated};
      orders.erase(names);
      for (const auto& order : orders) {
        SCOPED_TRACE(testing::PrintToString(order));
        const Outcome got = remove(order);
        EXPECT_EQ(got.result, expected.result);
        EXPECT_EQ(got.message, expected.message);
        EXPECT_TRUE(got.bytes == expected.bytes);
      }
      // A name the tape does not list, anywhere in the list: nothing changes.
      std::vector<std::string> withUnknown = shuffled;
      withUnknown.insert(withUnknown.begin() + random() % (withUnknown.size() + 1), unknown[subset % 4]);
      SCOPED_TRACE(testing::PrintToString(withUnknown));
      const Outcome refused = remove(withUnknown);
      EXPECT_EQ(refused.result, 1);
      EXPECT_EQ(refused.message, "Error 920");
      EXPECT_TRUE(refused.bytes == tape.bytes);
    }
    // What succeeds and what each of the delete's own checks refuses are among the subsets.
    EXPECT_EQ(messages, tape.messages);
  }
}

TEST(TapeDeleting, OpenFailuresReturnTheOpenResult) {
  TempDir dir;
  std::string path = dir / "t.tap";
  std::string list = JoinedNames({kA});
  EXPECT_EQ(ox::ToHostResult(ox::tape::DeleteTapeFiles(path.c_str(), list.data(), ox::tape::Module().naming)), 15);  // missing
  WriteWholeFile(path, TapeBuilder().File(3, "a", {1, 2}).Raw({0}).bytes());
  EXPECT_EQ(ox::ToHostResult(ox::tape::DeleteTapeFiles(path.c_str(), list.data(), ox::tape::Module().naming)), 12);
  // Held open by a listing handle: no sharing is possible.
  WriteWholeFile(path, TapeBuilder().File(3, "a", {1, 2}).bytes());
  plat::Handle reader;
  ASSERT_TRUE(plat::OpenFile(path.c_str(), plat::kAccessRead, plat::kShareRead, plat::Disposition::kOpenExisting, 0, &reader));
  EXPECT_EQ(ox::ToHostResult(ox::tape::DeleteTapeFiles(path.c_str(), list.data(), ox::tape::Module().naming)), 15);
  plat::CloseFile(reader);
  EXPECT_EQ(ReadWholeFile(path), TapeBuilder().File(3, "a", {1, 2}).bytes());
}

// Nothing changes before the compaction; after it has begun, a failure is a write error.
class TapeDeletingFailures : public testing::Test {
 protected:
  TapeDeletingFailures() : path_(dir_ / "t.tap"), list_(JoinedNames({kA, "headerless1", kB})) {
    original_ = Sample().bytes();
    compacted_ = TapeBuilder().Header(0, "c", 0).File(3, "a", {7, 8}).bytes();
  }
  int32_t Delete() { return ox::ToHostResult(ox::tape::DeleteTapeFiles(path_.c_str(), list_.data(), ox::tape::Module().naming)); }

  TempDir dir_;
  std::string path_, list_;
  std::vector<uint8_t> original_, compacted_;
};

TEST_F(TapeDeletingFailures, EveryAllocation) {
  WriteWholeFile(path_, original_);
  uint64_t before = ox::AllocationCount();
  ASSERT_EQ(Delete(), 0);
  ASSERT_EQ(ReadWholeFile(path_), compacted_);
  uint64_t used = ox::AllocationCount() - before;
  ASSERT_GE(used, 3u);
  for (uint64_t n = 1; n <= used; ++n) {
    SCOPED_TRACE(n);
    WriteWholeFile(path_, original_);
    oxtest::ScopedAllocationFailure failing(n);
    EXPECT_EQ(Delete(), 11);
    failing.Disarm();
    EXPECT_EQ(ReadWholeFile(path_), original_);
  }
}

TEST_F(TapeDeletingFailures, EveryFileOperation) {
  WriteWholeFile(path_, original_);
  uint64_t before = plat::FileOperationCount();
  ASSERT_EQ(Delete(), 0);
  uint64_t used = plat::FileOperationCount() - before;
  std::set<int32_t> seen;
  for (uint64_t n = 1; n <= used; ++n) {
    SCOPED_TRACE(n);
    WriteWholeFile(path_, original_);
    oxtest::ScopedFileFault failing(n);
    int32_t result = Delete();
    failing.Disarm();
    seen.insert(result);
    std::vector<uint8_t> after = ReadWholeFile(path_);
    if (result == 0) {
      EXPECT_EQ(after, compacted_);  // only a release failed
    } else if (after != original_) {
      // Flushing the folder failed after the new tape took the old one's place.
      EXPECT_EQ(after, compacted_);
      EXPECT_EQ(result, 19);
    }
  }
  // Opening and reading the tape, writing the new one.
  EXPECT_EQ(seen, (std::set<int32_t>{0, 15, 18, 19}));
}

TEST_F(TapeDeletingFailures, ATimeFailureKeepsAnEarlierResult) {
  std::string unknown = JoinedNames({"zz"});
  WriteWholeFile(path_, original_);
  uint64_t before = plat::FileOperationCount();
  EXPECT_EQ(ox::ToHostResult(ox::tape::DeleteTapeFiles(path_.c_str(), unknown.data(), ox::tape::Module().naming)), 1);
  uint64_t used = plat::FileOperationCount() - before;
  oxtest::ScopedFileFault failing(used - 1);  // the time, before the tape is closed
  ox::Status status = ox::tape::DeleteTapeFiles(path_.c_str(), unknown.data(), ox::tape::Module().naming);
  failing.Disarm();
  EXPECT_EQ(ox::ToHostResult(status), 1);
  EXPECT_STREQ(status.message(), "Error 920");
  EXPECT_EQ(ReadWholeFile(path_), original_);
}
